#pragma once
// The rendering tester's main window: every installed species with its unit
// types and objects in the "Model" menu, the preview panel on the left and
// the model preview, the three preview settings, and the model and species
// debug dialogs.
#include <KXmlGuiWindow>
#include <QHash>
#include <QList>

class KSelectAction;
class ModelPreview;
class PreviewConfig;
class QAction;
class QCommandLineParser;
class SpeciesTheme;
class UnitProperties;
class VnDebugDCOPIface;

class RenderMain : public KXmlGuiWindow
{
    Q_OBJECT
public:
    RenderMain();
    ~RenderMain() override;

    // Applies "camera-x/y/z" and "rotate-x/y/z" to the preview's camera;
    // false after the first value that is not a number.
    bool loadCamera(const QCommandLineParser& args);

    void changeUnit(const QString& species, const QString& unit);
    void changeUnit(const QString& species, unsigned long typeId);
    void changeUnit(SpeciesTheme* s, const UnitProperties* prop);
    void changeObject(const QString& species, const QString& object);
    void changeObject(SpeciesTheme* s, const QString& object);

    SpeciesTheme* findTheme(const QString& species) const;
    void uncheckAllBut(QAction* action);

    ModelPreview* preview() const { return mPreview; }
    PreviewConfig* config() const { return mConfig; }
    const QList<SpeciesTheme*>& speciesList() const { return mSpecies; }
    // The "&Units" and "&Objects" select actions of a species, in that order.
    QList<KSelectAction*> selectActions(SpeciesTheme* species) const;

protected:
    void initKAction();

protected Q_SLOTS:
    void slotUnitChanged(int index);
    void slotObjectChanged(int index);
    void slotDebugModels();
    void slotDebugSpecies();
    void slotVertexPointSize();
    void slotShowVertexPoints(bool on);
    void slotBackgroundColor();

private:
    PreviewConfig* mConfig;
    ModelPreview* mPreview;
    QList<SpeciesTheme*> mSpecies;            // owned
    QHash<QAction*, SpeciesTheme*> mActionDict; // the select actions
    QList<KSelectAction*> mSelectActions;       // the same, in creation order
    VnDebugDCOPIface* mIface;
};
