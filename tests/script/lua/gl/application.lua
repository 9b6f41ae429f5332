-- The application object of the running game.

test("the application answers language, locale, platform and density", function()
  local app = CCApplication:sharedApplication()
  expect_eq(tolua.type(app), "CCApplication", "plain application")
  local language = app:getCurrentLanguage()
  expect_eq(language >= kLanguageEnglish and language <= kLanguageHungarian, true, "a language code")
  local platform = app:getTargetPlatform()
  expect_eq(platform == kTargetIphone or platform == kTargetIpad, true, "a device platform")
  local locale = app:getCurrentLocale()
  expect_eq(tolua.type(locale), "CCString", "the locale is a string object")
  expect_eq(type(locale:getCString()), "string", "locale text")
  expect_eq(app:getPPI() > 0, true, "pixels per inch")
  -- The engine goes on using the running application: deleting it is refused.
  expect_error(function() app:delete() end, "precondition failed in function 'delete'")
  expect_eq(app:getPPI() > 0, true, "the application lives on")
  expect_error(function() CCApplication.delete(nil) end, "invalid 'self' in function 'delete'")
  expect_error(function() app:openURL(nil) end,
    "error in function 'openURL'.\n     argument #2 is 'nil'; 'value' expected.\n")
  expect_error(function() CCApplication.getPPI(nil) end, "invalid 'self' in function 'getPPI'")
end)
