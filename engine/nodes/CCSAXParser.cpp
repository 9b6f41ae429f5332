#include "engine/nodes/CCSAXParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"

namespace gx {
namespace {

void onStartElement(void* context, const xmlChar* name, const xmlChar** attributes) {
  auto* reader = static_cast<CCSAXReader*>(context);
  reader->delegator()->startElement(reader, reinterpret_cast<const char*>(name),
                                    reinterpret_cast<const char**>(attributes));
}

void onEndElement(void* context, const xmlChar* name) {
  auto* reader = static_cast<CCSAXReader*>(context);
  reader->delegator()->endElement(reader, reinterpret_cast<const char*>(name));
}

void onCharacters(void* context, const xmlChar* text, int length) {
  auto* reader = static_cast<CCSAXReader*>(context);
  reader->delegator()->textHandler(reader, reinterpret_cast<const char*>(text), length);
}

void cleanupXmlLibrary() { xmlCleanupParser(); }

/// The library's global state serves every parse of the process (and the
/// settings document's tree), so it is released only at exit.
void prepareXmlLibrary() {
  static const bool prepared = [] {
    xmlInitParser();
    std::atexit(cleanupXmlLibrary);
    return true;
  }();
  (void)prepared;
}

}  // namespace

bool CCSAXReader::init(const char*) { return true; }

bool CCSAXReader::parse(const char* data, unsigned int length) {
  if (!m_delegator || !data) {
    return false;
  }
  LIBXML_TEST_VERSION
  prepareXmlLibrary();
  xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(data, static_cast<int>(length));
  if (!context) {
    return false;
  }
  // Plain (not namespace-aware) events with entity references replaced in
  // text and attribute values; nothing is fetched from the network. The
  // options are applied to the library's own handler before ours takes
  // its place, so that they do not fill in callbacks of ours.
  xmlCtxtUseOptions(context, XML_PARSE_SAX1 | XML_PARSE_NOENT | XML_PARSE_NONET);
  xmlSAXHandler handler;
  std::memset(&handler, 0, sizeof(handler));
  handler.initialized = 1;
  handler.startElement = onStartElement;
  handler.endElement = onEndElement;
  handler.characters = onCharacters;
  xmlSAXHandlerPtr libraryHandler = context->sax;
  context->sax = &handler;
  context->userData = this;
  xmlParseDocument(context);
  const bool wellFormed = context->wellFormed != 0;
  context->sax = libraryHandler;
  xmlFreeParserCtxt(context);
  return wellFormed;
}

bool CCSAXReader::parse(const char* fileName) {
  unsigned long size = 0;
  unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(fileName, "rt", &size);
  bool parsed = false;
  if (data && size > 0 && size <= 0x7fffffffUL) {
    parsed = parse(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
  }
  delete[] data;
  return parsed;
}

}  // namespace gx
