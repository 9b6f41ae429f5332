#include "engine/core/CCUserDefault.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/chvalid.h>
#include <libxml/tree.h>
#include <libxml/xmlstring.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

const char* const kFileName = "UserDefault.xml";
const char* const kRootName = "userDefaultRoot";
constexpr int kValueBufferSize = 50;

CCUserDefault* s_userDefault = nullptr;
xmlDocPtr s_document = nullptr;
std::string s_filePath;
bool s_pathReady = false;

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

bool writeAll(int descriptor, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(descriptor, bytes, size);
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Writes the document to path + ".tmp", syncs it and renames it over path.
bool saveDocument(xmlDocPtr document, const std::string& path) {
  xmlChar* bytes = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(document, &bytes, &size, "UTF-8");
  if (bytes == nullptr) return false;
  const std::string temporary = path + ".tmp";
  const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool saved = descriptor >= 0;
  if (saved) {
    saved = writeAll(descriptor, reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    saved = fsync(descriptor) == 0 && saved;
    saved = close(descriptor) == 0 && saved;
    saved = saved && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!saved) std::remove(temporary.c_str());
  }
  xmlFree(bytes);
  return saved;
}

// Reads the settings file; a file that does not parse is moved aside and
// replaced by an empty document.
xmlDocPtr loadDocument(const std::string& path) {
  xmlDocPtr document =
      xmlReadFile(path.c_str(), "utf-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (document != nullptr && xmlDocGetRootElement(document) != nullptr) return document;
  if (document != nullptr) xmlFreeDoc(document);
  const std::string aside = path + ".bad";
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    CCLog("%s is damaged; moved it to %s and starting with empty settings", path.c_str(), aside.c_str());
  } else {
    CCLog("%s is damaged and cannot be moved aside; starting with empty settings", path.c_str());
  }
  document = newDocument();
  if (document != nullptr && !saveDocument(document, path)) CCLog("cannot write %s", path.c_str());
  return document;
}

xmlNodePtr findNode(const char* key) {
  if (key == nullptr || s_document == nullptr) return nullptr;
  xmlNodePtr root = xmlDocGetRootElement(s_document);
  if (root == nullptr) return nullptr;
  for (xmlNodePtr node = root->children; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, xml(key)) == 0) return node;
  }
  return nullptr;
}

// The key's text, or false when the key is not set.
bool valueForKey(const char* key, std::string* value) {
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
  if (xmlValidateNCName(xml(key), 0) != 0) {
    CCLog("UserDefault: the key \"%s\" is not an XML name; not stored", key);
    return;
  }
  if (!isStorableText(value)) {
    CCLog("UserDefault: the value of \"%s\" is not UTF-8 text that XML can hold; not stored", key);
    return;
  }
  if (xmlNodePtr node = findNode(key)) {
    // Replaced as plain text: the value is not parsed for entity references.
    xmlNodeSetContent(node, nullptr);
    xmlNodeAddContent(node, xml(value.c_str()));
    return;
  }
  xmlNodePtr root = xmlDocGetRootElement(s_document);
  if (root == nullptr) return;
  xmlNodePtr node = xmlNewNode(nullptr, xml(key));
  xmlNodePtr text = xmlNewText(xml(value.c_str()));
  if (node == nullptr || text == nullptr) {
    xmlFreeNode(node);
    xmlFreeNode(text);
    CCLog("UserDefault: out of memory storing \"%s\"", key);
    return;
  }
  xmlAddChild(node, text);
  xmlAddChild(root, node);
}

}  // namespace

CCUserDefault* CCUserDefault::sharedUserDefault() {
  if (!s_pathReady) {
    s_filePath = CCFileUtils::sharedFileUtils()->getWriteablePath() + kFileName;
    s_pathReady = true;
  }
  struct stat info;
  if (stat(s_filePath.c_str(), &info) != 0) {
    xmlDocPtr document = newDocument();
    const bool created = document != nullptr && saveDocument(document, s_filePath);
    if (document != nullptr) xmlFreeDoc(document);
    if (!created) {
      CCLog("cannot create the settings file %s", s_filePath.c_str());
      return nullptr;
    }
  }
  if (s_userDefault == nullptr) {
    s_userDefault = new CCUserDefault();
    s_document = loadDocument(s_filePath);
  }
  return s_userDefault;
}

void CCUserDefault::purgeSharedUserDefault() {
  delete s_userDefault;
  s_pathReady = false;
}

const std::string& CCUserDefault::getXMLFilePath() { return s_filePath; }

CCUserDefault::~CCUserDefault() {
  flush();
  if (s_document != nullptr) xmlFreeDoc(s_document);
  s_document = nullptr;
  s_userDefault = nullptr;
}

void CCUserDefault::flush() {
  if (s_document == nullptr) return;
  if (!saveDocument(s_document, s_filePath)) CCLog("cannot write the settings file %s", s_filePath.c_str());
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
