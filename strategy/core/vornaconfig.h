#pragma once
// The strategy game's configuration store: every user setting as a typed
// entry in group "Vorna" of the program's configuration file, settings that
// other parts add at run time by key ("dynamic entries"), and run-time
// switches that are never saved. One store exists per process (vnConfig()).
//
// Configuration objects are VnConfigFile wrappers; a null one stands for the
// program's own file (VnConfigFile::applicationConfig()).
#include "vnconfigentry.h"
#include "vnglobal.h"

#include <QColor>
#include <QList>
#include <QString>

class VnConfigFile;
// Value types of the math library. Only their inline members are used here,
// so the core needs the math headers but not the math library.
class VnVector3;
class VnVector4;

class VornaConfig
{
public:
    explicit VornaConfig(VnConfigFile* conf = nullptr);
    ~VornaConfig();
    VornaConfig(const VornaConfig&) = delete;
    VornaConfig& operator=(const VornaConfig&) = delete;

    // Called by every entry's constructor; a null entry is ignored.
    void addConfigEntry(VnConfigEntry* entry);
    // Both leave conf in the group it was in.
    void load(VnConfigFile* conf = nullptr);
    void save(VnConfigFile* conf = nullptr);

    // Takes over an entry created with this store as parent and loads it at
    // once. An empty key or a key another dynamic entry already has destroys
    // the entry. conf is left in group "Vorna".
    void addDynamicEntry(VnConfigEntry* entry, VnConfigFile* conf = nullptr);
    // Dynamic entries only; the fixed settings have their own accessors.
    bool hasKey(const QString& key) const;

    void setBoolValue(const QString& key, bool value);
    void setIntValue(const QString& key, int value);
    void setUIntValue(const QString& key, unsigned int value);
    void setDoubleValue(const QString& key, double value);
    void setStringValue(const QString& key, const QString& value);
    void setColorValue(const QString& key, const QColor& value);
    bool boolValue(const QString& key, bool defaultValue = false) const;
    int intValue(const QString& key, int defaultValue = 0) const;
    unsigned int uintValue(const QString& key, unsigned int defaultValue = 0) const;
    double doubleValue(const QString& key, double defaultValue = 0.0) const;
    // By value: the default may be a temporary of the caller.
    QString stringValue(const QString& key, const QString& defaultValue = QString()) const;
    QColor colorValue(const QString& key) const;
    QColor colorValue(const QString& key, const QColor& defaultValue) const;

    // Event numbers of UnitSoundEvent, kept in "DeactivateUnitSounds".
    void setUnitSoundActivated(int event, bool activated);
    bool unitSoundActivated(int event) const;

    // Single keys outside the store; each restores conf's group.
    static QString readLocalPlayerName(VnConfigFile* conf = nullptr);
    static void saveLocalPlayerName(const QString& name, VnConfigFile* conf = nullptr);
    static QString readComputerPlayerName(VnConfigFile* conf = nullptr);
    static void saveComputerPlayerName(const QString& name, VnConfigFile* conf = nullptr);
    static QColor readLocalPlayerColor(VnConfigFile* conf = nullptr);
    static void saveLocalPlayerColor(const QColor& color, VnConfigFile* conf = nullptr);
    static QString readLocalPlayerMap(VnConfigFile* conf = nullptr);
    static void saveLocalPlayerMap(const QString& id, VnConfigFile* conf = nullptr);
    static QString readEditorMap(VnConfigFile* conf = nullptr);
    static void saveEditorMap(const QString& id, VnConfigFile* conf = nullptr);
    static bool readEditorCreateNewMap(VnConfigFile* conf = nullptr);
    static void saveEditorCreateNewMap(bool createNew, VnConfigFile* conf = nullptr);
    static int readGameSpeed(VnConfigFile* conf = nullptr);
    static void saveGameSpeed(int speed, VnConfigFile* conf = nullptr);

    // Lists and vectors in the current group of any configuration file.
    static QList<float> readFloatNumList(const VnConfigFile* conf, const QString& key);
    static void writeFloatNumList(const QList<float>& list, VnConfigFile* conf, const QString& key);
    // Stored as 32-bit numbers: 4294967295 is written as -1 and read back.
    static QList<unsigned long> readUnsignedLongNumList(const VnConfigFile* conf, const QString& key);
    static void writeUnsignedLongNumList(VnConfigFile* conf, const QString& key, const QList<unsigned long>& list);
    static VnVector3 readVnVector3Entry(const VnConfigFile* conf, const QString& key);
    static VnVector3 readVnVector3Entry(const VnConfigFile* conf, const QString& key, const VnVector3& defaultValue);
    static VnVector4 readVnVector4Entry(const VnConfigFile* conf, const QString& key);
    static VnVector4 readVnVector4Entry(const VnConfigFile* conf, const QString& key, const VnVector4& defaultValue);
    static void writeVnVector3Entry(VnConfigFile* conf, const QString& key, const VnVector3& value);
    static void writeVnVector4Entry(VnConfigFile* conf, const QString& key, const VnVector4& value);

    // Runs once, right after the registry has created the store. Only a
    // call made before the global objects are created has an effect; null
    // keeps a function set earlier.
    static void setPostInitFunction(void (*func)());

    // The fixed settings.
    bool sound() const { return mSound->value(); }
    void setSound(bool v) { mSound->setValue(v); }
    bool music() const { return mMusic->value(); }
    void setMusic(bool v) { mMusic->setValue(v); }
    bool mmbMove() const { return mMMBMove->value(); }
    void setMMBMove(bool v) { mMMBMove->setValue(v); }
    bool rmbMove() const { return mRMBMove->value(); }
    void setRMBMove(bool v) { mRMBMove->setValue(v); }
    bool showMenubarInGame() const { return mShowMenubarInGame->value(); }
    void setShowMenubarInGame(bool v) { mShowMenubarInGame->setValue(v); }
    bool showMenubarOnStartup() const { return mShowMenubarOnStartup->value(); }
    void setShowMenubarOnStartup(bool v) { mShowMenubarOnStartup->setValue(v); }
    unsigned int arrowKeyStep() const { return mArrowKeyStep->value(); }
    void setArrowKeyStep(unsigned int v) { mArrowKeyStep->setValue(v); }
    unsigned int cursorEdgeSensity() const { return mCursorEdgeSensity->value(); }
    void setCursorEdgeSensity(unsigned int v) { mCursorEdgeSensity->setValue(v); }
    unsigned int glUpdateInterval() const { return mGLUpdateInterval->value(); }
    void setGLUpdateInterval(unsigned int v) { mGLUpdateInterval->setValue(v); }
    double miniMapScale() const { return mMiniMapScale->value(); }
    void setMiniMapScale(double v) { mMiniMapScale->setValue(v); }
    double miniMapZoom() const { return mMiniMapZoom->value(); }
    void setMiniMapZoom(double v) { mMiniMapZoom->setValue(v); }
    unsigned int chatScreenRemoveTime() const { return mChatScreenRemoveTime->value(); }
    void setChatScreenRemoveTime(unsigned int v) { mChatScreenRemoveTime->setValue(v); }
    int chatScreenMaxItems() const { return mChatScreenMaxItems->value(); }
    void setChatScreenMaxItems(int v) { mChatScreenMaxItems->setValue(v); }
    bool modelTexturesMipmaps() const { return mModelTexturesMipmaps->value(); }
    void setModelTexturesMipmaps(bool v) { mModelTexturesMipmaps->setValue(v); }
    int magnificationFilter() const { return mMagnificationFilter->value(); }
    void setMagnificationFilter(int v) { mMagnificationFilter->setValue(v); }
    int minificationFilter() const { return mMinificationFilter->value(); }
    void setMinificationFilter(int v) { mMinificationFilter->setValue(v); }
    int mipmapMinificationFilter() const { return mMipmapMinificationFilter->value(); }
    void setMipmapMinificationFilter(int v) { mMipmapMinificationFilter->setValue(v); }
    bool alignSelectionBoxes() const { return mAlignSelectionBoxes->value(); }
    void setAlignSelectionBoxes(bool v) { mAlignSelectionBoxes->setValue(v); }
    bool rmbMovesWithAttack() const { return mRMBMovesWithAttack->value(); }
    void setRMBMovesWithAttack(bool v) { mRMBMovesWithAttack->setValue(v); }
    int mouseWheelAction() const { return mMouseWheelAction->value(); }
    void setMouseWheelAction(int v) { mMouseWheelAction->setValue(v); }
    int mouseWheelShiftAction() const { return mMouseWheelShiftAction->value(); }
    void setMouseWheelShiftAction(int v) { mMouseWheelShiftAction->setValue(v); }
    bool deactivateWeaponSounds() const { return mDeactivateWeaponSounds->value(); }
    void setDeactivateWeaponSounds(bool v) { mDeactivateWeaponSounds->setValue(v); }
    bool useLight() const { return mUseLight->value(); }
    void setUseLight(bool v) { mUseLight->setValue(v); }
    bool useMaterials() const { return mUseMaterials->value(); }
    void setUseMaterials(bool v) { mUseMaterials->setValue(v); }
    int cursorMode() const { return mCursorMode->value(); }
    void setCursorMode(int v) { mCursorMode->setValue(v); }
    const QString& cursorDir() const { return mCursorDir->value(); }
    void setCursorDir(const QString& v) { mCursorDir->setValue(v); }
    int toolTipUpdatePeriod() const { return mToolTipUpdatePeriod->value(); }
    void setToolTipUpdatePeriod(int v) { mToolTipUpdatePeriod->setValue(v); }
    int toolTipCreator() const { return mToolTipCreator->value(); }
    void setToolTipCreator(int v) { mToolTipCreator->setValue(v); }
    int gameLogInterval() const { return mGameLogInterval->value(); }
    void setGameLogInterval(int v) { mGameLogInterval->setValue(v); }
    bool useLOD() const { return mUseLOD->value(); }
    void setUseLOD(bool v) { mUseLOD->setValue(v); }
    // Run-time switches, never saved.
    bool disableSound() const { return mDisableSound; }
    void setDisableSound(bool v) { mDisableSound = v; }
    int debugMode() const { return mDebugMode; }
    void setDebugMode(int v) { mDebugMode = v; }
    float aiDelay() const { return mAiDelay; }
    void setAiDelay(float v) { mAiDelay = v; }
    bool wantDirect() const { return mWantDirect; }
    void setWantDirect(bool v) { mWantDirect = v; }
    bool debugWireFrames() const { return mDebugWireFrames; }
    void setDebugWireFrames(bool v) { mDebugWireFrames = v; }
    bool debugMatrices() const { return mDebugMatrices; }
    void setDebugMatrices(bool v) { mDebugMatrices = v; }
    bool debugMapCoordinates() const { return mDebugMapCoordinates; }
    void setDebugMapCoordinates(bool v) { mDebugMapCoordinates = v; }
    bool debugShowCellGrid() const { return mDebugShowCellGrid; }
    void setDebugShowCellGrid(bool v) { mDebugShowCellGrid = v; }
    bool debugItemWorks() const { return mDebugItemWorks; }
    void setDebugItemWorks(bool v) { mDebugItemWorks = v; }
    bool debugCamera() const { return mDebugCamera; }
    void setDebugCamera(bool v) { mDebugCamera = v; }
    bool debugRenderCounts() const { return mDebugRenderCounts; }
    void setDebugRenderCounts(bool v) { mDebugRenderCounts = v; }
    bool debugBoundingBoxes() const { return mDebugBoundingBoxes; }
    void setDebugBoundingBoxes(bool v) { mDebugBoundingBoxes = v; }
    bool debugFPS() const { return mDebugFPS; }
    void setDebugFPS(bool v) { mDebugFPS = v; }
    bool showResources() const { return mShowResources; }
    void setShowResources(bool v) { mShowResources = v; }
private:
    struct VornaConfigPrivate;
    VornaConfigPrivate* d;

    // Found, and of the wanted type: otherwise writes the "no key" (getters),
    // null-pointer (setters) or type-mismatch message and gives null.
    VnConfigEntry* entryOfType(const QString& key, int type, const char* signature, const char* mismatchText,
                               bool getter) const;

    VnConfigBoolEntry* mSound;
    VnConfigBoolEntry* mMusic;
    VnConfigBoolEntry* mMMBMove;
    VnConfigBoolEntry* mRMBMove;
    VnConfigBoolEntry* mShowMenubarInGame;
    VnConfigBoolEntry* mShowMenubarOnStartup;
    VnConfigUIntEntry* mArrowKeyStep;
    VnConfigUIntEntry* mCursorEdgeSensity;
    VnConfigUIntEntry* mGLUpdateInterval;
    VnConfigDoubleEntry* mMiniMapScale;
    VnConfigDoubleEntry* mMiniMapZoom;
    VnConfigUIntEntry* mChatScreenRemoveTime;
    VnConfigIntEntry* mChatScreenMaxItems;
    VnConfigBoolEntry* mModelTexturesMipmaps;
    VnConfigIntListEntry* mDeactivateUnitSounds;
    VnConfigIntEntry* mMagnificationFilter;
    VnConfigIntEntry* mMinificationFilter;
    VnConfigIntEntry* mMipmapMinificationFilter;
    VnConfigBoolEntry* mAlignSelectionBoxes;
    VnConfigBoolEntry* mRMBMovesWithAttack;
    VnConfigIntEntry* mMouseWheelAction;
    VnConfigIntEntry* mMouseWheelShiftAction;
    VnConfigBoolEntry* mDeactivateWeaponSounds;
    VnConfigBoolEntry* mUseLight;
    VnConfigBoolEntry* mUseMaterials;
    VnConfigIntEntry* mCursorMode;
    VnConfigStringEntry* mCursorDir;
    VnConfigIntEntry* mToolTipUpdatePeriod;
    VnConfigIntEntry* mToolTipCreator;
    VnConfigIntEntry* mGameLogInterval;
    VnConfigBoolEntry* mUseLOD;
    bool mDisableSound;
    int mDebugMode;
    float mAiDelay;
    bool mWantDirect;
    bool mDebugWireFrames;
    bool mDebugMatrices;
    bool mDebugMapCoordinates;
    bool mDebugShowCellGrid;
    bool mDebugItemWorks;
    bool mDebugCamera;
    bool mDebugRenderCounts;
    bool mDebugBoundingBoxes;
    bool mDebugFPS;
    bool mShowResources;};

// The store of the registry, type id 1, registered as first.
class VnGlobalConfigObject : public VnGlobalObject<VornaConfig>
{
public:
    VnGlobalConfigObject();
    ~VnGlobalConfigObject() override;

    bool loadObject() override;

    static void (*mPostInitFunction)();
};

VornaConfig* vnConfig();
