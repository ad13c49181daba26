#pragma once
// Lists the faces of one lib3ds mesh: points (as stored in the file, in
// mesh coordinates or as indices), texels, material, flags, smoothing
// groups, the stored normal and a normal computed from the points.

#include <QTreeWidget>

#include <memory>

struct Lib3dsFace;
struct Lib3dsMesh;

class VnFaceView : public QTreeWidget
{
public:
    explicit VnFaceView(QWidget* parent = nullptr);
    ~VnFaceView() override;

    void setUseLib3dsCoordinates(bool use) { mUseLib3dsCoordinates = use; }
    void setShowPointIndices(bool show) { mShowPointIndices = show; }
    bool useLib3dsCoordinates() const { return mUseLib3dsCoordinates; }
    bool showPointIndices() const { return mShowPointIndices; }

    // The line's texts are made when first asked for (the view shows it,
    // text() reads it), from the face and mesh as they are then and the
    // switches and mesh matrix as they were here: both must outlive it.
    QTreeWidgetItem* addFace(int index, Lib3dsFace* face, Lib3dsMesh* mesh);
    // The line addFace adds, not yet in the view: a mesh's lines go in
    // together (addTopLevelItems), each line added alone costs the view an
    // update.
    QTreeWidgetItem* newFace(int index, Lib3dsFace* face, Lib3dsMesh* mesh);
    void setPoints(QTreeWidgetItem* item, Lib3dsFace* face, Lib3dsMesh* mesh);

    // What a line needs to make its texts.
    struct LineContext;

    int faceColumn() const { return mFaceColumn; }
    int pointColumn(int i) const { return mPointColumns[i]; }
    int texelColumn(int i) const { return mTexelColumns[i]; }
    int materialColumn() const { return mMaterialColumn; }
    int flagsColumn() const { return mFlagsColumn; }
    int smoothingColumn() const { return mSmoothingColumn; }
    int normalColumn() const { return mNormalColumn; }
    int vornaNormalColumn() const { return mVornaNormalColumn; }

    // Sizes every column to its title and contents, the fixed ones never
    // below their own width; call after adding lines (sizing on every
    // insertion makes large meshes slow).
    void fitColumns();

    // "%02d" below 100 entries, "%03d" up to 999, "%04d" above.
    static QString indexText(int index, unsigned int count);

protected:
    // Shows the whole text of a cell that its column cuts off.
    bool viewportEvent(QEvent* event) override;

private:
    int addColumn(const QString& title, int width);
    // Shared by the lines added under the same switches and mesh matrix.
    std::shared_ptr<const LineContext> lineContext(Lib3dsMesh* mesh);

    std::shared_ptr<const LineContext> mContext;

    // The width each column was made with; -1 sizes it to its contents only.
    QList<int> mWidths;
    bool mUseLib3dsCoordinates;
    bool mShowPointIndices;
    int mFaceColumn;
    int mPointColumns[3];
    int mTexelColumns[3];
    int mMaterialColumn;
    int mFlagsColumn;
    int mSmoothingColumn;
    int mNormalColumn;
    int mVornaNormalColumn;
};
