#include "engine/core/CCUserDefault.h"

#include <libxml/parser.h>
#include <libxml/chvalid.h>
#include <libxml/tree.h>
#include <libxml/xmlstring.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/AsideFile.h"
#include "engine/platform/linux/OwnerOnlyFile.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

const char* const kFileName = "UserDefault.xml";
const char* const kRootName = "userDefaultRoot";
constexpr int kValueBufferSize = 50;
// The XML declaration and the root's tags, with room to spare.
constexpr size_t kDocumentOverheadBytes = 128;

CCUserDefault* s_userDefault = nullptr;
xmlDocPtr s_document = nullptr;
std::string s_filePath;
bool s_pathReady = false;
// The most the document takes written out: kept within kMaxFileBytes.
size_t s_documentBytes = kDocumentOverheadBytes;
// Changed since it was last written.
bool s_unsaved = false;
// The file could not be created: the settings live in memory, and only an
// explicit write tries the file again.
bool s_creationFailed = false;
// A damaged file that could not be moved aside: never written over, the
// settings live in memory until the next start.
bool s_damagedInPlace = false;
// The file is there but could not be read (the process out of descriptors):
// never written over; the document stays empty, changes are refused, and the
// file is read again at the next use.
bool s_fileUnread = false;
// A change refused while the file could not be read was logged.
bool s_refusalLogged = false;
// The element of each key in s_document (the first one when the file names a
// key twice), by the element's own name.
std::unordered_map<std::string_view, xmlNodePtr>* s_elements = nullptr;

const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

xmlDocPtr newDocument() {
  xmlDocPtr document = xmlNewDoc(xml("1.0"));
  if (document == nullptr) return nullptr;
  xmlNodePtr root = xmlNewNode(nullptr, xml(kRootName));
  if (root == nullptr) {
    xmlFreeDoc(document);
    return nullptr;
  }
  xmlDocSetRootElement(document, root);
  return document;
}

std::unordered_map<std::string_view, xmlNodePtr>& elements() {
  if (s_elements == nullptr) s_elements = new std::unordered_map<std::string_view, xmlNodePtr>();
  return *s_elements;
}

std::string_view nameOf(xmlNodePtr node) { return reinterpret_cast<const char*>(node->name); }

// Makes `document` the settings, or none when null.
void adoptDocument(xmlDocPtr document) {
  if (s_document != nullptr) xmlFreeDoc(s_document);
  s_document = document;
  elements().clear();
  xmlNodePtr root = document ? xmlDocGetRootElement(document) : nullptr;
  for (xmlNodePtr node = root ? root->children : nullptr; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) elements().emplace(nameOf(node), node);
  }
}

// What text takes in the file: the writer escapes "<", ">", "&" and the
// carriage return and writes every other byte as it is.
size_t writtenTextBytes(const char* text) {
  size_t bytes = 0;
  for (; *text != '\0'; ++text) {
    switch (*text) {
      case '<':
      case '>': bytes += 4; break;
      case '&':
      case '\r': bytes += 5; break;
      default: bytes += 1;
    }
  }
  return bytes;
}

// What a key's element with the value takes in the file: "<key>value</key>".
size_t writtenEntryBytes(const char* key, const char* value) {
  return 2 * std::strlen(key) + 5 + writtenTextBytes(value);
}

size_t writtenEntryBytes(xmlNodePtr node) {
  xmlChar* content = xmlNodeGetContent(node);
  const size_t bytes =
      writtenEntryBytes(reinterpret_cast<const char*>(node->name), content ? reinterpret_cast<const char*>(content) : "");
  xmlFree(content);
  return bytes;
}

size_t writtenDocumentBytes(xmlDocPtr document) {
  size_t bytes = kDocumentOverheadBytes;
  xmlNodePtr root = xmlDocGetRootElement(document);
  for (xmlNodePtr node = root ? root->children : nullptr; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) bytes += writtenEntryBytes(node);
  }
  return bytes;
}

// Writes the document whole, owner-only; false with errno set when it cannot.
bool saveDocument(xmlDocPtr document, const std::string& path) {
  xmlChar* bytes = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(document, &bytes, &size, "UTF-8");
  if (bytes == nullptr) {
    errno = ENOMEM;
    return false;
  }
  const bool saved = writeOwnerOnlyFile(path, std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)));
  const int error = errno;
  xmlFree(bytes);
  errno = error;
  return saved;
}

// Writes the document; a failure is logged with what is kept.
bool writeSettings(xmlDocPtr document) {
  if (s_fileUnread) {
    CCLog("not writing the settings file %s: it could not be read, and a write would lose what it holds",
          s_filePath.c_str());
    return false;
  }
  if (s_damagedInPlace) {
    CCLog("not writing the settings file %s over its damaged content; the settings are kept in memory",
          s_filePath.c_str());
    return false;
  }
  if (!saveDocument(document, s_filePath)) {
    CCLog("cannot write the settings file %s (%s); the settings are kept in memory", s_filePath.c_str(),
          std::strerror(errno));
    return false;
  }
  s_creationFailed = false;
  return true;
}

bool fileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Makes the missing file with an empty root; logs only the first failure.
void createFile() {
  xmlDocPtr document = newDocument();
  if (document == nullptr) return;
  if (!saveDocument(document, s_filePath)) {
    CCLog("cannot create the settings file %s (%s); the settings are kept in memory", s_filePath.c_str(),
          std::strerror(errno));
    s_creationFailed = true;
  } else {
    s_creationFailed = false;
  }
  xmlFreeDoc(document);
}

// The settings read whole, within the bound of what a write may take, so that
// everything written reads back; null with the reason and the fault when they
// cannot be (a document that does not parse is an unusable file).
xmlDocPtr readDocument(const std::string& path, std::string* reason, WholeFileFault* fault) {
  std::string bytes;
  if (!readWholeFile(path, CCUserDefault::kMaxFileBytes, &bytes, reason, fault)) return nullptr;
  // HUGE: the text of a value may be as long as the file's bound, past the
  // parser's own default limit on one text node.
  xmlDocPtr document =
      xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), path.c_str(), "utf-8",
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  if (document != nullptr && xmlDocGetRootElement(document) != nullptr) return document;
  if (document != nullptr) xmlFreeDoc(document);
  *reason = "not a well-formed settings document";
  *fault = WholeFileFault::kUnusable;
  return nullptr;
}

// Reads the settings file: a missing one is created; one read whole that is
// over its bound or does not parse is moved aside and replaced by an empty
// document. Null, with s_fileUnread set, when the file could not be read now:
// it stays as it is.
xmlDocPtr loadDocument(const std::string& path) {
  const bool wasUnread = s_fileUnread;
  s_fileUnread = false;
  if (!fileExists(path)) {
    createFile();
    return newDocument();
  }
  std::string reason;
  WholeFileFault fault = WholeFileFault::kNone;
  if (xmlDocPtr document = readDocument(path, &reason, &fault)) return document;
  if (fault == WholeFileFault::kUnread) {
    if (!wasUnread) {
      CCLog("cannot read the settings file %s now (%s); it stays as it is, and until it reads the settings "
            "answer their defaults and refuse changes",
            path.c_str(), reason.c_str());
    }
    s_fileUnread = true;
    return nullptr;
  }
  const std::string aside = moveFileAside(path);
  if (!aside.empty()) {
    CCLog("%s is damaged (%s); moved it to %s and starting with empty settings", path.c_str(), reason.c_str(),
          aside.c_str());
  } else {
    CCLog("%s is damaged (%s) and cannot be moved aside (%s); starting with empty settings", path.c_str(),
          reason.c_str(), std::strerror(errno));
    s_damagedInPlace = true;
  }
  xmlDocPtr document = newDocument();
  if (document != nullptr && !s_damagedInPlace) writeSettings(document);
  return document;
}

// Tries again a file that could not be read; once it reads, the settings
// answer from it and take changes again.
void readAgain() {
  xmlDocPtr document = loadDocument(s_filePath);
  if (document == nullptr) return;
  adoptDocument(document);
  s_documentBytes = writtenDocumentBytes(document);
  s_unsaved = false;
  s_refusalLogged = false;
  CCLog("read the settings file %s", s_filePath.c_str());
}

xmlNodePtr findNode(const char* key) {
  if (key == nullptr || s_document == nullptr) return nullptr;
  const auto found = elements().find(key);
  return found == elements().end() ? nullptr : found->second;
}

// The key's text, or false when the key is not set.
bool valueForKey(const char* key, std::string* value) {
  if (s_fileUnread) readAgain();
  xmlNodePtr node = findNode(key);
  if (node == nullptr) return false;
  xmlChar* content = xmlNodeGetContent(node);
  if (content == nullptr) return false;
  value->assign(reinterpret_cast<const char*>(content));
  xmlFree(content);
  return true;
}

// Whether every character is one an XML document may hold: a value with a
// control character, U+FFFE, U+FFFF or an encoded surrogate would be written
// out fine but make the whole file unreadable at the next start.
bool isStorableText(const std::string& text) {
  const xmlChar* next = xml(text.c_str());
  int left = static_cast<int>(text.size());
  while (left > 0) {
    int length = left;
    const int c = xmlGetUTF8Char(next, &length);
    if (c < 0 || !xmlIsCharQ(c)) return false;
    next += length;
    left -= length;
  }
  return true;
}

void setValueForKey(const char* key, const std::string& value) {
  if (key == nullptr || s_document == nullptr) return;
  if (s_fileUnread) readAgain();
  if (s_fileUnread) {
    if (!s_refusalLogged) {
      CCLog("UserDefault: \"%s\" not stored: the settings file %s could not be read, and the settings take no "
            "change until it reads",
            key, s_filePath.c_str());
    }
    s_refusalLogged = true;
    return;
  }
  if (xmlValidateNCName(xml(key), 0) != 0) {
    CCLog("UserDefault: the key \"%s\" is not an XML name; not stored", key);
    return;
  }
  xmlNodePtr node = findNode(key);
  const size_t bytes =
      s_documentBytes - (node ? writtenEntryBytes(node) : 0) + writtenEntryBytes(key, value.c_str());
  if (bytes > CCUserDefault::kMaxFileBytes) {
    CCLog("UserDefault: the value of \"%s\" (%zu bytes) would take the settings file over the %zu bytes it can "
          "hold; not stored",
          key, value.size(), CCUserDefault::kMaxFileBytes);
    return;
  }
  if (!isStorableText(value)) {
    CCLog("UserDefault: the value of \"%s\" is not UTF-8 text that XML can hold; not stored", key);
    return;
  }
  if (node != nullptr) {
    // Replaced as plain text: the value is not parsed for entity references.
    xmlNodeSetContent(node, nullptr);
    xmlNodeAddContent(node, xml(value.c_str()));
  } else {
    xmlNodePtr root = xmlDocGetRootElement(s_document);
    if (root == nullptr) return;
    node = xmlNewNode(nullptr, xml(key));
    xmlNodePtr text = xmlNewText(xml(value.c_str()));
    if (node == nullptr || text == nullptr) {
      xmlFreeNode(node);
      xmlFreeNode(text);
      CCLog("UserDefault: out of memory storing \"%s\"", key);
      return;
    }
    xmlAddChild(node, text);
    xmlAddChild(root, node);
    elements().emplace(nameOf(node), node);
  }
  s_documentBytes = bytes;
  s_unsaved = true;
}

}  // namespace

CCUserDefault* CCUserDefault::sharedUserDefault() {
  if (!s_pathReady) {
    s_filePath = CCFileUtils::sharedFileUtils()->getWriteablePath() + kFileName;
    s_pathReady = true;
  }
  if (s_userDefault == nullptr) {
    s_userDefault = new CCUserDefault();
    xmlDocPtr document = loadDocument(s_filePath);
    if (document == nullptr && s_fileUnread) document = newDocument();
    adoptDocument(document);
    s_documentBytes = s_document ? writtenDocumentBytes(s_document) : kDocumentOverheadBytes;
    s_unsaved = false;
  } else if (s_fileUnread) {
    readAgain();
  } else if (!s_creationFailed && !s_damagedInPlace && !fileExists(s_filePath)) {
    // The file went while the game runs: made again, empty, and the settings
    // held in memory are written at the next flush or background.
    createFile();
    s_unsaved = true;
  }
  return s_userDefault;
}

void CCUserDefault::purgeSharedUserDefault() {
  delete s_userDefault;
  s_pathReady = false;
}

void CCUserDefault::flushSharedUserDefault() {
  if (s_userDefault != nullptr && s_unsaved) s_userDefault->flush();
}

const std::string& CCUserDefault::getXMLFilePath() { return s_filePath; }

CCUserDefault::~CCUserDefault() {
  flush();
  adoptDocument(nullptr);
  s_userDefault = nullptr;
  s_creationFailed = false;
  s_damagedInPlace = false;
  s_fileUnread = false;
  s_refusalLogged = false;
}

void CCUserDefault::flush() {
  if (s_fileUnread) readAgain();
  if (s_document != nullptr && writeSettings(s_document)) s_unsaved = false;
}

bool CCUserDefault::getBoolForKey(const char* key, bool defaultValue) {
  std::string value;
  return valueForKey(key, &value) ? value == "true" : defaultValue;
}

int CCUserDefault::getIntegerForKey(const char* key, int defaultValue) {
  std::string value;
  return valueForKey(key, &value) ? std::atoi(value.c_str()) : defaultValue;
}

float CCUserDefault::getFloatForKey(const char* key, float defaultValue) {
  return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double CCUserDefault::getDoubleForKey(const char* key, double defaultValue) {
  std::string value;
  return valueForKey(key, &value) ? std::atof(value.c_str()) : defaultValue;
}

std::string CCUserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
  std::string value;
  return valueForKey(key, &value) ? value : defaultValue;
}

void CCUserDefault::setBoolForKey(const char* key, bool value) { setValueForKey(key, value ? "true" : "false"); }

void CCUserDefault::setIntegerForKey(const char* key, int value) {
  char text[kValueBufferSize];
  std::snprintf(text, sizeof(text), "%d", value);
  setValueForKey(key, text);
}

// Floats and doubles are written with the digits that read back the same
// value: a fixed six decimals would turn small values into 0 and cut large ones.
void CCUserDefault::setFloatForKey(const char* key, float value) {
  char text[kValueBufferSize];
  std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
  setValueForKey(key, text);
}

void CCUserDefault::setDoubleForKey(const char* key, double value) {
  char text[kValueBufferSize];
  std::snprintf(text, sizeof(text), "%.17g", value);
  setValueForKey(key, text);
}

void CCUserDefault::setStringForKey(const char* key, const std::string& value) { setValueForKey(key, value); }

}  // namespace gx
