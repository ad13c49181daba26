#pragma once
// How much model data one species carries: unit and object models, and
// for meshes, frames, points and nodes the total with the smallest and the
// largest count per model or per mesh.
#include <QList>
#include <QWidget>

class QLabel;
class SpeciesTheme;
class VnMesh;
class VornaModel;

class VornaModelsView : public QWidget
{
public:
    explicit VornaModelsView(QWidget* parent);
    ~VornaModelsView() override;

    void setSpecies(SpeciesTheme* species);
    void update();

    // The lists do not own their items: they belong to the species data.
    QList<VornaModel*> unitModels() const;
    QList<VornaModel*> objectModels() const;
    QList<VornaModel*> allModels() const;
    QList<VnMesh*> allMeshes() const;

    void meshCounts(int* all, unsigned int* min, unsigned int* max) const;
    void frameCounts(int* all, unsigned int* min, unsigned int* max) const;
    void pointCounts(int* all, unsigned int* min, unsigned int* max) const;
    void nodeCounts(int* all, unsigned int* min, unsigned int* max) const;

    // The value labels in row order: unit models, object models, models,
    // meshes, frames, points, nodes.
    QList<QLabel*> valueLabels() const;

private:
    SpeciesTheme* mSpecies;
    QLabel* mUnitModels;
    QLabel* mObjectModels;
    QLabel* mModels;
    QLabel* mMeshes;
    QLabel* mFrames;
    QLabel* mPoints;
    QLabel* mNodes;
};
