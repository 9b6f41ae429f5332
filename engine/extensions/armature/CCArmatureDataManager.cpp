/*
 * Holds loaded skeleton, animation and texture records in three dictionaries keyed by name, behind
 * one shared object. Loading calls go to the data reader, which stores its results back here
 * through the add methods, while sprite frames go to the separate frame cache. The reader
 * remembers which files it has read, so emptying the stores and clearing that memory have to
 * happen together, as removeAll does. init creates the dictionaries and must run before any other
 * use of the object.
 */
#include "engine/extensions/armature/CCArmatureDataManager.h"

#include <string>

#include "engine/core/CCDictionary.h"
#include "engine/extensions/armature/CCArmatureDataReader.h"
#include "engine/extensions/armature/CCArmatureFrameCache.h"
#include "engine/extensions/armature/CCDatas.h"

namespace gx::extension {

namespace {

CCArmatureDataManager* s_sharedManager = nullptr;

// Takes the pointer by reference so that a repeated init drops the old dictionary instead of
// leaking it.
void replaceStore(CCDictionary*& store) {
  if (store) store->release();
  store = new CCDictionary();
}

}  // namespace

CCArmatureDataManager* CCArmatureDataManager::sharedArmatureDataManager() {
  if (!s_sharedManager) {
    s_sharedManager = new CCArmatureDataManager();
    s_sharedManager->init();
  }
  return s_sharedManager;
}

void CCArmatureDataManager::purgeArmatureSystem() {
  CCArmatureFrameCache::purge();
  if (s_sharedManager) {
    CCArmatureDataManager* manager = s_sharedManager;
    // The shared pointer is cleared before the release, so that code running during destruction
    // cannot get hold of the manager being destroyed.
    s_sharedManager = nullptr;
    manager->release();
  }
}

// removeAll runs first because it still uses the three dictionaries, and it also clears the
// reader's list of loaded files.
CCArmatureDataManager::~CCArmatureDataManager() {
  removeAll();
  m_animationDatas->release();
  m_armatureDatas->release();
  m_textureDatas->release();
}

bool CCArmatureDataManager::init() {
  replaceStore(m_armatureDatas);
  replaceStore(m_animationDatas);
  replaceStore(m_textureDatas);
  return true;
}

void CCArmatureDataManager::addArmatureData(const char* name, CCArmatureData* armature) {
  m_armatureDatas->setObject(armature, name);
}

// The name is turned into a std::string, so it must not be null. The same holds for the other two
// lookups.
CCArmatureData* CCArmatureDataManager::getArmatureData(const char* name) {
  return static_cast<CCArmatureData*>(m_armatureDatas->objectForKey(std::string(name)));
}

void CCArmatureDataManager::addAnimationData(const char* name, CCAnimationData* animation) {
  m_animationDatas->setObject(animation, name);
}

CCAnimationData* CCArmatureDataManager::getAnimationData(const char* name) {
  return static_cast<CCAnimationData*>(m_animationDatas->objectForKey(std::string(name)));
}

void CCArmatureDataManager::addTextureData(const char* name, CCTextureData* texture) {
  m_textureDatas->setObject(texture, name);
}

CCTextureData* CCArmatureDataManager::getTextureData(const char* name) {
  return static_cast<CCTextureData*>(m_textureDatas->objectForKey(std::string(name)));
}

void CCArmatureDataManager::addArmatureFileInfo(const char* imagePath, const char* plistPath,
                                                const char* configFilePath) {
  // The two loads do not depend on each other's outcome: a null or unreadable export file still
  // lets the sprite frames be loaded.
  CCArmatureDataReader::addDataFromFile(configFilePath);
  CCArmatureFrameCache::sharedFrameCache()->addSpriteFrameFromFile(plistPath, imagePath);
}

void CCArmatureDataManager::addArmatureFileInfo(const char* /*armatureName*/, const char* /*useExistFileInfo*/,
                                                const char* imagePath, const char* plistPath,
                                                const char* configFilePath) {
  addArmatureFileInfo(imagePath, plistPath, configFilePath);
}

void CCArmatureDataManager::addConfigDataFromFile(const char* configFilePath) {
  CCArmatureDataReader::addDataFromFile(configFilePath);
}

void CCArmatureDataManager::addSpriteFrameFromFile(const char* plistPath, const char* imagePath) {
  CCArmatureFrameCache::sharedFrameCache()->addSpriteFrameFromFile(plistPath, imagePath);
}

void CCArmatureDataManager::removeAll() {
  m_animationDatas->removeAllObjects();
  m_armatureDatas->removeAllObjects();
  m_textureDatas->removeAllObjects();
  // Without this the reader would still count its files as loaded and skip them on the next
  // request, leaving the emptied stores empty.
  CCArmatureDataReader::purge();
}

// This and the next two getters hand out the live dictionary, not a copy, so a change made through
// it changes the manager's store.
CCDictionary* CCArmatureDataManager::getArmatureDatas() { return m_armatureDatas; }

CCDictionary* CCArmatureDataManager::getAnimationDatas() { return m_animationDatas; }

CCDictionary* CCArmatureDataManager::getTextureDatas() { return m_textureDatas; }

}  // namespace gx::extension
