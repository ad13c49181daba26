/*
 * Shows how much model data one species holds, as a column of caption and value rows. The
 * constructor builds the rows with blank values, setSpecies stores the pointer the counts are read
 * from, and update writes the numbers, so a new species shows only after update has run. The list
 * methods collect models and then meshes from the species, and the count methods feed those lists
 * to countItems with a small function that reads one number per item. Without a species the lists
 * are empty and the counts are zero.
 */
#include "vornamodelsview.h"

#include "speciestheme.h"
#include "vndebug.h"
#include "vnmesh.h"
#include "vornamodel.h"

#include <KLocalizedString>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

namespace {

// all, min and max over a list; min starts at the first item's count.
template <class T>
void countItems(const QList<T*>& list, const std::function<unsigned int(T*)>& count, int* all, unsigned int* min,
                unsigned int* max)
{
    // The flag is needed because callers pass *min as 0, and no unsigned count is below that.
    // Counts 4, 2 and 9 give all 15, min 2 and max 9. The total is added to *all, so it must be
    // zero on entry; an empty list leaves all three values as they were.
    bool first = true;
    for (T* item : list) {
        const unsigned int n = count(item);
        *all += int(n);
        if (n > *max)
            *max = n;
        if (n < *min || first)
            *min = n;
        first = false;
    }
}

} // namespace

VornaModelsView::VornaModelsView(QWidget* parent) : QWidget(parent), mSpecies(nullptr)
{
    setObjectName(QStringLiteral("vornamodelsview"));
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each call appends a row at the bottom, so the order of the calls below is the order on
    // screen. Both labels are children of the view, which deletes them; the returned value label
    // is the one update writes to.
    auto row = [&](const QString& caption, const QString& tip) {
        QHBoxLayout* h = new QHBoxLayout();
        layout->addLayout(h);
        h->addWidget(new QLabel(caption, this), 0);
        QLabel* value = new QLabel(this);
        h->addWidget(value, 0);
        if (!tip.isEmpty())
            value->setToolTip(tip);
        return value;
    };
    mUnitModels = row(i18n("Unit Models: "), QString());
    mObjectModels = row(i18n("Object Models: "), QString());
    mModels = row(i18n("Models: "), QString());
    mMeshes = row(i18n("Different Meshes (all / minimal per model / maximal per model): "), QString());
    mFrames = row(i18n("Frames (all / minimal per model / maximal per model): "),
                  i18n("The number of frames in all models, including the construction steps (they are generated on "
                       "the fly and are no actual model-frames)"));
    mPoints = row(i18n("Points (all / minimal per mesh / maximal per mesh): "),
                  i18n("These are the points of all (different!) meshes in all models summed up.\nRemember that a "
                       "single mesh can be rendered several times, but the points are counted only once here!\nThis "
                       "number can give you an impression on how much memory is used for the points of the meshes - "
                       "every points takes 3 coordinates + 2 texture coordinates, each 4 bytes.\nSo multiply the "
                       "number of points by 20 and you have the number of allocated bytes for this\n\nAlso remember "
                       "that every point can be used several times (even among different meshes), but for every "
                       "occurance in a mesh there is an additional index variable (4 bytes) in memory.\nSo add a small "
                       "overhead to you calculated number."));
    mNodes = row(i18n("Nodes (all / minimal per mesh / maximal per mesh): "),
                 i18n("These are the nodes of all (different!) meshes in all models summed up.\nNodes are an internal "
                      "representation of faces/triangles (3 points) - if a single face (i.e. 3 points) is rendered 10 "
                      "times (e.g. in 10 different meshes) it will have 10 nodes.\n\nNote that if a single mesh "
                      "appears 10 times in a model, then all nodes are counted only once (and it is only once in "
                      "memory)."));
}

VornaModelsView::~VornaModelsView() = default;

QList<QLabel*> VornaModelsView::valueLabels() const
{
    return {mUnitModels, mObjectModels, mModels, mMeshes, mFrames, mPoints, mNodes};
}

// Stores the pointer without taking ownership and leaves the labels alone. Null is allowed: the
// lists then come back empty.
void VornaModelsView::setSpecies(SpeciesTheme* species)
{
    mSpecies = species;
}

// Facilities come before mobiles, with one entry per unit id, so two ids that yield the same model
// add it twice. An id without a model is logged and left out, which can make the list shorter than
// the number of unit types.
QList<VornaModel*> VornaModelsView::unitModels() const
{
    QList<VornaModel*> list;
    if (!mSpecies)
        return list;
    for (unsigned long id : mSpecies->allFacilities() + mSpecies->allMobiles()) {
        VornaModel* model = mSpecies->unitModel(id);
        if (!model) {
            VN_WARNING() << "NULL model for unit " << id << endl;
            continue;
        }
        list.append(model);
    }
    return list;
}

QList<VornaModel*> VornaModelsView::objectModels() const
{
    QList<VornaModel*> list;
    if (!mSpecies)
        return list;
    for (const QString& name : mSpecies->allObjects()) {
        VornaModel* model = mSpecies->objectModel(name);
        if (!model) {
            VN_WARNING() << "NULL model for object " << name << endl;
            continue;
        }
        list.append(model);
    }
    return list;
}

QList<VornaModel*> VornaModelsView::allModels() const
{
    return unitModels() + objectModels();
}

QList<VnMesh*> VornaModelsView::allMeshes() const
{
    QList<VnMesh*> list;
    for (VornaModel* model : allModels()) {
        // The named const map keeps the meshes alive through the loop and lets the range-for
        // iterate without detaching Qt's shared data.
        const QMap<int, VnMesh*> meshes = model->allMeshes();
        for (VnMesh* mesh : meshes) {
            if (!mesh)
                continue;
            // An empty mesh is logged but still listed, so it pulls the minimum in pointCounts
            // down to 0.
            if (mesh->pointCount() == 0)
                VN_WARNING() << "0 points in mesh from model " << model->file() << endl;
            list.append(mesh);
        }
    }
    return list;
}

// Like the other three count methods, it writes nothing if one of the pointers is null. The
// outputs are zeroed before the species is tested, so a view without a species reports 0, 0 and 0
// and not what the caller's variables held.
void VornaModelsView::meshCounts(int* all, unsigned int* min, unsigned int* max) const
{
    if (!all || !min || !max)
        return;
    *all = 0;
    *min = 0;
    *max = 0;
    if (!mSpecies)
        return;
    countItems<VornaModel>(allModels(), [](VornaModel* m) { return m->meshCount(); }, all, min, max);
}

void VornaModelsView::frameCounts(int* all, unsigned int* min, unsigned int* max) const
{
    if (!all || !min || !max)
        return;
    *all = 0;
    *min = 0;
    *max = 0;
    if (!mSpecies)
        return;
    // Construction steps count as frames: a model with 30 frames and 20 steps adds 50 to the total
    // and is compared as 50 for min and max.
    countItems<VornaModel>(allModels(), [](VornaModel* m) { return m->frames() + m->constructionSteps(); }, all,
                           min, max);
}

void VornaModelsView::pointCounts(int* all, unsigned int* min, unsigned int* max) const
{
    if (!all || !min || !max)
        return;
    *all = 0;
    *min = 0;
    *max = 0;
    if (!mSpecies)
        return;
    countItems<VnMesh>(allMeshes(), [](VnMesh* m) { return m->pointCount(); }, all, min, max);
}

void VornaModelsView::nodeCounts(int* all, unsigned int* min, unsigned int* max) const
{
    if (!all || !min || !max)
        return;
    *all = 0;
    *min = 0;
    *max = 0;
    if (!mSpecies)
        return;
    countItems<VnMesh>(allMeshes(), [](VnMesh* m) { return m->facesCount(0); }, all, min, max);
}

// Nothing is cached: each figure walks the species again, so one call goes through the unit models
// six times and repeats the warnings for missing ones. The name hides QWidget::update(), so a call
// through a QWidget pointer schedules a repaint and does not refresh the numbers.
void VornaModelsView::update()
{
    mUnitModels->setText(QString::number(unitModels().count()));
    mObjectModels->setText(QString::number(objectModels().count()));
    mModels->setText(QString::number(allModels().count()));
    auto show = [](QLabel* label, int all, unsigned int min, unsigned int max) {
        label->setText(i18n("%1 / %2 / %3", QString::number(all), QString::number(min), QString::number(max)));
    };
    // The three variables can be shared by all four rows because every count method resets them
    // before it adds.
    int all = 0;
    unsigned int min = 0;
    unsigned int max = 0;
    meshCounts(&all, &min, &max);
    show(mMeshes, all, min, max);
    frameCounts(&all, &min, &max);
    show(mFrames, all, min, max);
    pointCounts(&all, &min, &max);
    show(mPoints, all, min, max);
    nodeCounts(&all, &min, &max);
    show(mNodes, all, min, max);
}
