#pragma once
// Private record of KGameModelDebug; tests include it to look inside.

#include "kgamemodeldebug.h"

#include <QHash>
#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;
class VnFaceView;
class VnMaterialWidget;
class VnMatrixWidget;
class VnNodeObjectDataWidget;
class VnTrackWidget;
struct Lib3dsFace;
struct Lib3dsMaterial;
struct Lib3dsMesh;

class KGameModelDebug::KGameModelDebugPrivate
{
public:
    QVBoxLayout* topLayout = nullptr;
    QComboBox* modelBox = nullptr;
    // Says in the window that the chosen file could not be read; hidden
    // while a file is shown.
    QLabel* messageLabel = nullptr;
    QMap<int, QString> modelFiles;
    QTabWidget* tabWidget = nullptr;
    QWidget* materialPage = nullptr;
    QWidget* meshPage = nullptr;
    QWidget* nodePage = nullptr;

    QListWidget* materialList = nullptr;
    VnMaterialWidget* materialWidget = nullptr;
    // The dictionaries own nothing: their values point into `file`.
    QHash<QListWidgetItem*, Lib3dsMaterial*> materials;
    QTreeWidget* textureMapList = nullptr;

    QTreeWidget* meshList = nullptr;
    QHash<QTreeWidgetItem*, Lib3dsMesh*> meshes;
    QHash<QTreeWidgetItem*, Lib3dsFace*> faces;
    VnFaceView* faceList = nullptr;
    QTreeWidget* pointList = nullptr;
    QWidget* connectableBox = nullptr;
    VnFaceView* connectableList = nullptr;
    VnFaceView* unconnectableList = nullptr;
    QCheckBox* useLib3dsCoordinatesBox = nullptr;
    QCheckBox* showPointIndicesBox = nullptr;
    QCheckBox* hideConnectableBox = nullptr;
    VnMatrixWidget* meshMatrix = nullptr;
    VnMatrixWidget* invMeshMatrix = nullptr;

    QTreeWidget* nodeList = nullptr;
    QHash<QTreeWidgetItem*, Lib3dsNode*> nodes;
    // How many levels of node lines are opened: the tree view lays out the
    // lines below an open line recursively, on the stack.
    quint64 openNodeLevels = 0;
    // The deepest level of the node lines, 0 for the top.
    quint64 deepestNodeLevel = 0;
    QSpinBox* frameInput = nullptr;
    QSlider* frameSlider = nullptr;
    VnMatrixWidget* nodeMatrix = nullptr;
    VnNodeObjectDataWidget* nodeObjectData = nullptr;
    VnTrackWidget* trackWidget = nullptr;

    QLabel* meshFacesLabel = nullptr;
    QLabel* meshVerticesLabel = nullptr;
    QLabel* nodeFacesLabel = nullptr;
    QLabel* nodeVerticesLabel = nullptr;

    int currentModel = -1;
    Lib3dsFile* file = nullptr;
};
