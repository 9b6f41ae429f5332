-- The first entry script: settings every later script relies on.
demo = {
  taps = 0,
  backgrounds = 0,
  foregrounds = 0,
}

function demo.log(text)
  print("demo: " .. text)
end

function __G__TRACKBACK__(message)
  demo.log("script error: " .. tostring(message))
  demo.log(debug.traceback())
end
