/*
 * Tests CCDictionary mostly through the order of its keys, which textKeys() and intKeys() flatten
 * from allKeys() into vectors. The first key stored settles whether the dictionary holds text or
 * integer keys; a later key in the other form is converted or, if it has no exact counterpart,
 * refused. Keys keep insertion order, and storing a different object under a present key moves
 * that key to the end. Dictionaries and values from create() are left to the pool, while those
 * from new or copy() are released by the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCInteger.h"
#include "engine/core/CCString.h"
#include "tests/core/CoreTestObjects.h"

namespace gx {
namespace {

using CCDictionaryTest = test::PoolTest;

// Works for text keys alone, as the cast to CCString is unchecked. allKeys() gives null for an
// empty dictionary, so the loop condition tests for it and the result is then an empty vector.
std::vector<std::string> textKeys(CCDictionary* dictionary) {
  std::vector<std::string> keys;
  CCArray* array = dictionary->allKeys();
  for (unsigned int i = 0; array != nullptr && i < array->count(); ++i) {
    keys.push_back(static_cast<CCString*>(array->objectAtIndex(i))->getString());
  }
  return keys;
}

// The counterpart for integer keys, whose key objects are CCInteger; the dictionary's key kind
// decides which helper may be called.
std::vector<int> intKeys(CCDictionary* dictionary) {
  std::vector<int> keys;
  CCArray* array = dictionary->allKeys();
  for (unsigned int i = 0; array != nullptr && i < array->count(); ++i) {
    keys.push_back(static_cast<CCInteger*>(array->objectAtIndex(i))->getValue());
  }
  return keys;
}

TEST_F(CCDictionaryTest, TextKeysKeepInsertionOrderAndReplacementMovesToTheEnd) {
  CCDictionary* dictionary = CCDictionary::create();
  CCObject* a = CCString::create("A");
  dictionary->setObject(a, "a");
  dictionary->setObject(CCString::create("B"), "b");
  dictionary->setObject(CCString::create("C"), "c");
  EXPECT_EQ(textKeys(dictionary), (std::vector<std::string>{"a", "b", "c"}));

  dictionary->setObject(a, "a");  // the same object: nothing changes
  EXPECT_EQ(textKeys(dictionary), (std::vector<std::string>{"a", "b", "c"}));
  // One reference belongs to the pool and one to the dictionary; storing the same object again
  // adds none.
  EXPECT_EQ(a->retainCount(), 2u);

  // A different object under "a" drops the old entry and appends a new one, so a, b, c becomes b,
  // c, a. The old value is then left with the pool's reference alone.
  dictionary->setObject(CCString::create("A2"), "a");
  EXPECT_EQ(textKeys(dictionary), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(a->retainCount(), 1u);
  EXPECT_STREQ(dictionary->valueForKey("a")->getCString(), "A2");
  EXPECT_EQ(dictionary->count(), 3u);
}

TEST_F(CCDictionaryTest, IntegerKeysKeepInsertionOrder) {
  CCDictionary* dictionary = CCDictionary::create();
  for (int key : {7, -3, 0, 100}) {
    dictionary->setObject(CCInteger::create(key), key);
  }
  // Replacing the value under -3 takes the key from second place to last, as with text keys.
  dictionary->setObject(CCInteger::create(1), -3);
  EXPECT_EQ(intKeys(dictionary), (std::vector<int>{7, 0, 100, -3}));
  EXPECT_EQ(static_cast<CCInteger*>(dictionary->objectForKey(-3))->getValue(), 1);
  EXPECT_EQ(dictionary->objectForKey(8), nullptr);
  EXPECT_EQ(dictionary->getKeyKind(), CCDictionary::kKeyKindInteger);

  std::vector<int> walked;
  // Walking the dictionary itself must give the same order as allKeys().
  for (CCDictElement* element : *dictionary) {
    walked.push_back(element->getIntKey());
  }
  EXPECT_EQ(walked, (std::vector<int>{7, 0, 100, -3}));
}

TEST_F(CCDictionaryTest, LongKeysAndBinaryValuesSurviveSetGetAndCopy) {
  // Both keys have 300 characters and share their last 256, so a comparison limited to the tail
  // would confuse them. The key named exact has 256 characters, right at that length.
  const std::string longKey = std::string(44, 'p') + std::string(256, 'k');  // 300 characters
  const std::string sameTail = std::string(44, 'q') + std::string(256, 'k');
  const std::string exact(256, 'e');
  // Thirteen bytes with zeros at the start, in the middle and at the end. The explicit length is
  // needed because a C string would end at the first byte.
  const std::string binary("\0head\0\xff tail\0", 13);

  CCDictionary* dictionary = CCDictionary::create();
  dictionary->setObject(CCString::create(binary), longKey);
  dictionary->setObject(CCString::create("other"), sameTail);
  dictionary->setObject(CCString::create("exact"), exact);
  dictionary->setObject(CCString::create(binary), longKey);  // replaces, no duplicate
  ASSERT_EQ(dictionary->count(), 3u);
  // Storing longKey a second time replaced its value and moved it behind the other two.
  EXPECT_EQ(textKeys(dictionary), (std::vector<std::string>{sameTail, exact, longKey}));
  EXPECT_EQ(dictionary->valueForKey(longKey)->getString(), binary);
  EXPECT_EQ(dictionary->valueForKey(sameTail)->getString(), "other");

  CCDictionary* copy = CCDictionary::createWithDictionary(dictionary);
  ASSERT_EQ(copy->count(), 3u);
  EXPECT_EQ(textKeys(copy), textKeys(dictionary));
  // The values are copied along with the keys, so the two dictionaries hold different objects of
  // equal content.
  EXPECT_NE(copy->objectForKey(longKey), dictionary->objectForKey(longKey));
  EXPECT_EQ(copy->valueForKey(longKey)->getString(), binary);
  EXPECT_EQ(copy->valueForKey(exact)->getString(), "exact");

  copy->removeObjectForKey(longKey);
  EXPECT_EQ(copy->objectForKey(longKey), nullptr);
  EXPECT_EQ(copy->count(), 2u);
}

// Looking up 5 searches for the text "5", and -5 for "-5", so number and text lead to the same
// entry.
TEST_F(CCDictionaryTest, IntegerLookupOnTextKeysUsesTheDecimalText) {
  CCDictionary* dictionary = CCDictionary::create();
  CCObject* five = CCString::create("five");
  CCObject* minusFive = CCString::create("minus five");
  dictionary->setObject(five, "5");
  dictionary->setObject(minusFive, "-5");
  EXPECT_EQ(dictionary->objectForKey(5), five);
  EXPECT_EQ(dictionary->objectForKey(-5), minusFive);
  EXPECT_EQ(dictionary->objectForKey(6), nullptr);
}

TEST_F(CCDictionaryTest, AnIntegerKeyOnTextKeysIsStoredAsItsDecimalText) {
  CCDictionary* dictionary = CCDictionary::create();
  CCObject* a = CCString::create("a");
  CCObject* b = CCString::create("b");
  CCObject* c = CCString::create("c");
  dictionary->setObject(a, "a");
  // The dictionary already has a text key, so 7 is turned into "7" and the key kind does not
  // change.
  dictionary->setObject(b, 7);
  dictionary->setObject(c, -40);
  EXPECT_EQ(dictionary->getKeyKind(), CCDictionary::kKeyKindText);
  EXPECT_EQ(textKeys(dictionary), (std::vector<std::string>{"a", "7", "-40"}));
  EXPECT_EQ(dictionary->objectForKey(7), b);
  EXPECT_EQ(dictionary->objectForKey("7"), b);
  EXPECT_EQ(dictionary->objectForKey(-40), c);
  // This replaces the entry stored under 7, which is why the count stays at 3.
  dictionary->setObject(c, "7");  // the same key under its other form
  EXPECT_EQ(dictionary->objectForKey(7), c);
  EXPECT_EQ(dictionary->count(), 3u);
  dictionary->removeObjectForKey(7);
  dictionary->removeObjectForKey("-40");
  EXPECT_EQ(textKeys(dictionary), (std::vector<std::string>{"a"}));
}

// Text is accepted if it is exactly what an int prints as, so that number and text name one key in
// both directions.
TEST_F(CCDictionaryTest, ATextKeyOnIntegerKeysIsItsNumberOrRefused) {
  struct Case {
    std::string key;
    bool stored;
    int number;
  };
  // "007", "+7" and "-0" have a numeric value but would print as 7, 7 and 0, so they are refused,
  // as is 2147483648, one above the largest int. The "7" followed by a zero byte checks that the
  // whole length is examined. The lowest int is written as a subtraction because 2147483648 does
  // not fit an int before the minus sign applies.
  const Case cases[] = {
      {"7", true, 7},
      {"-12", true, -12},
      {"0", true, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"007", false, 0},
      {"+7", false, 0},
      {"-0", false, 0},
      {" 7", false, 0},
      {"7 ", false, 0},
      {"7.0", false, 0},
      {std::string("7\0", 2), false, 0},
      {"seven", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key \"" + c.key + "\"");
    CCDictionary* dictionary = CCDictionary::create();
    CCObject* first = CCString::create("first");
    CCObject* value = CCString::create("value");
    // Storing under 1 first makes this a dictionary of integer keys, which sets the rule for c.key
    // below.
    dictionary->setObject(first, 1);
    testing::internal::CaptureStdout();
    dictionary->setObject(value, c.key);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(dictionary->getKeyKind(), CCDictionary::kKeyKindInteger);
    if (c.stored) {
      EXPECT_EQ(log, "");
      EXPECT_EQ(intKeys(dictionary), (std::vector<int>{1, c.number}));
      EXPECT_EQ(dictionary->objectForKey(c.number), value);
      EXPECT_EQ(dictionary->objectForKey(c.key), value);
      // Removal by text must find the entry kept under the number.
      dictionary->removeObjectForKey(c.key);
      EXPECT_EQ(dictionary->objectForKey(c.number), nullptr);
    } else {
      EXPECT_NE(log.find("not stored"), std::string::npos) << log;
      EXPECT_EQ(intKeys(dictionary), (std::vector<int>{1}));
      EXPECT_EQ(dictionary->objectForKey(c.key), nullptr);
      // Removing a refused key must do nothing, in particular not disturb the entry under 1, which
      // is checked last.
      dictionary->removeObjectForKey(c.key);
    }
    EXPECT_EQ(dictionary->objectForKey(1), first);
  }
}

TEST_F(CCDictionaryTest, EmptyAndAbsentAnswers) {
  CCDictionary* dictionary = CCDictionary::create();
  EXPECT_EQ(dictionary->objectForKey("a"), nullptr);
  EXPECT_EQ(dictionary->objectForKey(0), nullptr);
  EXPECT_EQ(dictionary->allKeys(), nullptr);
  // With no entries at all the answer is null; once there are entries, an object that is not among
  // them gives an empty array instead, as tested below.
  EXPECT_EQ(dictionary->allKeysForObject(dictionary), nullptr);
  // valueForKey answers with an empty string object, not null, both for an absent key and for a
  // value that is not a string, such as the nested dictionary further down.
  EXPECT_EQ(dictionary->valueForKey("a")->length(), 0u);

  CCObject* value = CCString::create("v");
  dictionary->setObject(value, "a");
  dictionary->setObject(CCDictionary::create(), "nested");
  ASSERT_NE(dictionary->allKeysForObject(dictionary), nullptr);
  EXPECT_EQ(dictionary->allKeysForObject(dictionary)->count(), 0u);
  EXPECT_EQ(dictionary->valueForKey("nested")->length(), 0u);
  EXPECT_EQ(dictionary->valueForKey("a"), value);

  dictionary->removeObjectForKey("absent");
  EXPECT_EQ(dictionary->count(), 2u);

  dictionary->removeAllObjects();
  EXPECT_EQ(dictionary->count(), 0u);
  EXPECT_EQ(dictionary->allKeys(), nullptr);
  EXPECT_EQ(dictionary->getKeyKind(), CCDictionary::kKeyKindText);
}

TEST_F(CCDictionaryTest, KeysForObjectAndRemovals) {
  CCDictionary* dictionary = CCDictionary::create();
  CCObject* shared = CCString::create("shared");
  dictionary->setObject(shared, "x");
  dictionary->setObject(CCString::create("shared"), "y");  // equal, not the same
  dictionary->setObject(shared, "z");
  // The search is by identity: "y" holds an equal string but a different object, so it is not
  // reported.
  CCArray* keys = dictionary->allKeysForObject(shared);
  ASSERT_EQ(keys->count(), 2u);
  EXPECT_STREQ(static_cast<CCString*>(keys->objectAtIndex(0))->getCString(), "x");
  EXPECT_STREQ(static_cast<CCString*>(keys->objectAtIndex(1))->getCString(), "z");

  testing::internal::CaptureStdout();
  // The integer in the middle is logged and skipped, and the key after it is still removed.
  dictionary->removeObjectsForKeys(
      CCArray::create(CCString::create("x"), CCInteger::create(1), CCString::create("z"), nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: CCDictionary::removeObjectsForKeys: key 1 is not a string, skipped\n");
  EXPECT_EQ(textKeys(dictionary), (std::vector<std::string>{"y"}));
  // The count was 3, with two references from the dictionary and one from the pool; both entries
  // gave theirs back.
  EXPECT_EQ(shared->retainCount(), 1u);
  dictionary->removeObjectsForKeys(nullptr);
  EXPECT_EQ(dictionary->count(), 1u);
}

TEST_F(CCDictionaryTest, RemovingTheCurrentElementWhileWalking) {
  CCDictionary* dictionary = CCDictionary::create();
  for (const char* key : {"keep1", "drop1", "keep2", "drop2"}) {
    dictionary->setObject(CCString::create(key), key);
  }
  // The walk has to survive the loss of its current element, with drop1 in the middle and drop2 at
  // the end. Removing some other element during a walk is not covered here.
  for (CCDictElement* element : *dictionary) {
    if (element->getStrKey().rfind("drop", 0) == 0) {
      dictionary->removeElement(element);
    }
  }
  EXPECT_EQ(textKeys(dictionary), (std::vector<std::string>{"keep1", "keep2"}));
}

TEST_F(CCDictionaryTest, NullObjectsAreRefused) {
  CCDictionary* dictionary = CCDictionary::create();
  testing::internal::CaptureStdout();
  dictionary->setObject(nullptr, "k");
  dictionary->setObject(nullptr, 3);
  // The two messages differ in form: a text key is quoted and an integer key is printed bare.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: CCDictionary::setObject: null object not stored under \"k\"\n"
            "GX: CCDictionary::setObject: null object not stored under 3\n");
  EXPECT_EQ(dictionary->count(), 0u);
}

// The object under 1 is left out and the others stay in order, so keys 2, 1, 0 become 2, 0. The
// copy keeps the integer key kind.
TEST_F(CCDictionaryTest, CopyOfIntegerKeysKeepsOrderAndLeavesOutWhatCannotBeCopied) {
  CCDictionary* dictionary = CCDictionary::create();
  dictionary->setObject(CCString::create("two"), 2);
  dictionary->setObject(CCInteger::create(1), 1);
  dictionary->setObject(CCString::create("zero"), 0);
  testing::internal::CaptureStdout();
  CCObject* copy = dictionary->copy();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: CCDictionary::copyWithZone: object under 1 cannot be copied, left out\n");
  auto* copied = static_cast<CCDictionary*>(copy);
  EXPECT_EQ(intKeys(copied), (std::vector<int>{2, 0}));
  EXPECT_EQ(copied->getKeyKind(), CCDictionary::kKeyKindInteger);
  EXPECT_EQ(copy->retainCount(), 1u);
  copy->release();
}

TEST_F(CCDictionaryTest, ReleasesEveryObjectWhenDestroyed) {
  int destroyed = 0;
  CCDictionary* dictionary = new CCDictionary();
  dictionary->setObject((new test::TrackedObject(&destroyed))->autorelease(), "a");
  dictionary->setObject((new test::TrackedObject(&destroyed))->autorelease(), 1);
  // Gives up the pool's references, leaving the dictionary as sole owner of both objects, so their
  // destruction can be tied to its release.
  CCPoolManager::sharedPoolManager()->pop();
  EXPECT_EQ(destroyed, 0);
  dictionary->release();
  EXPECT_EQ(destroyed, 2);
}

}  // namespace
}  // namespace gx
