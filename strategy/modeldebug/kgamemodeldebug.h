#pragma once
// Shows the inside of .3ds model files as lib3ds reads them: a combo box of
// model files above three pages (meshes, materials, nodes). Display only.

#include <QWidget>

struct Lib3dsFile;
struct Lib3dsNode;
struct Lib3dsTextureMap;
class QListWidgetItem;
class QTreeWidgetItem;

class KGameModelDebug : public QWidget
{
    Q_OBJECT
public:
    explicit KGameModelDebug(QWidget* parent = nullptr);
    ~KGameModelDebug() override;

    void addFile(const QString& file, const QString& name = QString());
    void addFiles(const QString& dir);
    void setMatrixPrecision(int precision);

    static QString rgbaText(float* c);
    static QString rgbText(float* c);

    // The loaded file (null when none) and the combo index it came from.
    Lib3dsFile* file() const;
    int currentModel() const;

public Q_SLOTS:
    void slotUpdate();

protected Q_SLOTS:
    void slotModelChanged(int index);
    void slotFrameChanged(int frame);
    void slotConstructMeshList();
    void slotConstructNodeList();
    void slotDisplayMaterial(QListWidgetItem* item);
    void slotDisplayMesh(QTreeWidgetItem* item);
    void slotDisplayNode(QTreeWidgetItem* item);
    void slotConnectToFace(QTreeWidgetItem* item);
    void slotUseLib3dsCoordinates(bool);
    void slotShowPointIndices(bool);
    void slotHideConnectableWidgets(bool hide);

protected:
    void init();
    void initMaterialPage();
    void initMeshPage();
    void initNodePage();
    void updateMaterialPage();
    void updateMeshPage();
    void updateNodePage();
    void addNodeToList(QTreeWidgetItem* parent, Lib3dsNode* node);
    void addTextureMap(const QString& mapName, Lib3dsTextureMap* map);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Empties the lists whose lines read the file, before it is freed.
    void dropFileLines();

    friend class KGameModelDebugTest;
    class KGameModelDebugPrivate;
    KGameModelDebugPrivate* d;
};
