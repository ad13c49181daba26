// The material, face, node and track widgets on lib3ds records built here.
#include "kgamemodeldebug.h"
#include "vn3dstrack.h"
#include "vnfaceview.h"
#include "vnmaterialwidget.h"
#include "vnnodeobjectdatawidget.h"
#include "vnnodetrackswidget.h"
#include "vntrackwidget.h"

#include "harness/childprocess.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

// lib3ds allocates these records, so the deleters give them back to its own free functions, which
// also release the lists and keys hanging from them.
struct MaterialDeleter {
    void operator()(Lib3dsMaterial* m) const { lib3ds_material_free(m); }
};
struct MeshDeleter {
    void operator()(Lib3dsMesh* m) const { lib3ds_mesh_free(m); }
};
struct NodeDeleter {
    void operator()(Lib3dsNode* n) const { lib3ds_node_free(n); }
};

// Point i lies at x = i with y and z zero, so three points are 0, 1 and 2 on one line. Such a face
// has no area: a test that needs a real normal must overwrite the points. The faces start zeroed,
// with all three corners at point 0.
std::unique_ptr<Lib3dsMesh, MeshDeleter> meshWithPoints(unsigned int points, unsigned int faces)
{
    std::unique_ptr<Lib3dsMesh, MeshDeleter> mesh(lib3ds_mesh_new("m"));
    lib3ds_mesh_new_point_list(mesh.get(), points);
    lib3ds_mesh_new_face_list(mesh.get(), faces);
    for (unsigned int i = 0; i < points; i++) {
        mesh->pointL[i].pos[0] = (float)i;
    }
    return mesh;
}

} // namespace

// Reuses one widget for several values and then for null, so text or ticks left over from the
// earlier material would show up.
TEST(VnMaterialWidget, ValuesAndShadingNames)
{
    std::unique_ptr<Lib3dsMaterial, MaterialDeleter> m(lib3ds_material_new());
    m->ambient[0] = m->ambient[1] = m->ambient[2] = 0.5f;
    m->ambient[3] = 1.0f;
    m->shininess = 1.23456789f;
    m->two_sided = 2;
    VnMaterialWidget w;
    // Shading 9 has no name, yet its number must still be shown beside the word Unknown.
    struct Case {
        int shading;
        const char* text;
    } cases[] = { { 0, "0 (WIRE_FRAME)" }, { 3, "3 (PHONG)" }, { 4, "4 (METAL)" }, { 9, "9 (Unknown)" } };
    for (const Case& c : cases) {
        m->shading = (Lib3dsIntw)c.shading;
        w.setMaterial(m.get());
        EXPECT_EQ(w.label(QStringLiteral("Shading"))->text(), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(w.label(QStringLiteral("Ambient"))->text(), QStringLiteral("0.5,0.5,0.5,1"));
    // Numbers are cut to six significant digits: 1.23456789 reads 1.23457.
    EXPECT_EQ(w.label(QStringLiteral("Shininess"))->text(), QStringLiteral("1.23457"));
    EXPECT_TRUE(w.checkBox(QStringLiteral("Two Sided"))->isChecked()); // any non-zero value
    EXPECT_FALSE(w.checkBox(QStringLiteral("Soften"))->isChecked());
    // The boxes only display the record; being disabled, they cannot be ticked by the user.
    EXPECT_FALSE(w.checkBox(QStringLiteral("Two Sided"))->isEnabled());

    // Null must empty every caption listed here, including those the material filled above.
    w.setMaterial(nullptr);
    for (const char* caption : { "Ambient", "Diffuse", "Specular", "Shininess", "Shin_Strength", "Blur",
                                 "Transparency", "Falloff", "Shading", "Wire Size" }) {
        EXPECT_TRUE(w.label(QString::fromLatin1(caption))->text().isEmpty()) << caption;
    }
    for (const char* caption : { "Use Blur", "Additive", "Use Falloff", "Self_Illum", "Soften", "Face_Map",
                                 "Two Sided", "Map_Decal", "Use Wire", "Use Wire_Abs" }) {
        EXPECT_FALSE(w.checkBox(QString::fromLatin1(caption))->isChecked()) << caption;
    }
}

TEST(KGameModelDebug, ColourTexts)
{
    float c[4] = { 0.5f, 0.5f, 0.5f, 1.0f };
    EXPECT_EQ(KGameModelDebug::rgbaText(c), QStringLiteral("0.5,0.5,0.5,1"));
    // Trailing zeros are dropped and very small values switch to exponent form, so 1e-7 reads
    // 1e-07 and a plain zero reads 0.
    float d[3] = { 0.1234567f, 0, 1e-7f };
    EXPECT_EQ(KGameModelDebug::rgbText(d), QStringLiteral("0.123457,0,1e-07"));
}

// The padding follows the number of entries and not the largest index: with 100 entries the last
// index is 99 but reads 099, while with 99 entries index 98 reads 98.
TEST(VnFaceView, IndexWidths)
{
    struct Case {
        unsigned int count;
        int index;
        const char* text;
    } cases[] = { { 99, 0, "00" }, { 99, 98, "98" }, { 100, 0, "000" }, { 100, 99, "099" },
                  { 999, 998, "998" }, { 1000, 0, "0000" }, { 1000, 999, "0999" } };
    for (const Case& c : cases) {
        EXPECT_EQ(VnFaceView::indexText(c.index, c.count), QString::fromLatin1(c.text)) << c.count;
    }
}

TEST(VnFaceView, PointsTexelsAndNormals)
{
    auto mesh = meshWithPoints(3, 1);
    // A right triangle in the xy plane. Its edges (1,0,0) and (0,1,0) have the cross product
    // (0,0,1), the normal expected in the computed column.
    const float p[3][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
    std::memcpy(mesh->pointL, p, sizeof(p));
    Lib3dsFace& f = mesh->faceL[0];
    f.points[0] = 0;
    f.points[1] = 1;
    f.points[2] = 2;
    // The stored normal is set to the same direction as the computed one, so both columns read
    // 0;0;1 here. The degenerate face in the next test tells the two apart.
    f.normal[2] = 1;
    std::strcpy(f.material, "paint");
    f.smoothing = 5;
    VnFaceView view;
    QTreeWidgetItem* line = view.addFace(0, &f, mesh.get());
    EXPECT_EQ(line->text(view.faceColumn()), QStringLiteral("00"));
    EXPECT_EQ(line->text(view.pointColumn(1)), QStringLiteral("1;0;0"));
    // This mesh has no texel list at all, which is shown differently from a list of the wrong
    // length.
    EXPECT_EQ(line->text(view.texelColumn(0)), QStringLiteral("None"));
    EXPECT_EQ(line->text(view.materialColumn()), QStringLiteral("paint"));
    EXPECT_EQ(line->text(view.smoothingColumn()), QStringLiteral("5"));
    EXPECT_EQ(line->text(view.normalColumn()), QStringLiteral("0;0;1"));
    EXPECT_EQ(line->text(view.vornaNormalColumn()), QStringLiteral("0;0;1"));

    // Identity mesh matrix: both coordinate forms read the same.
    view.setUseLib3dsCoordinates(false);
    EXPECT_EQ(view.addFace(1, &f, mesh.get())->text(view.pointColumn(2)), QStringLiteral("0;1;0"));

    // A lifted mesh matrix: mesh coordinates are the file's minus the lift.
    mesh->matrix[3][2] = 2.0f;
    EXPECT_EQ(view.addFace(2, &f, mesh.get())->text(view.pointColumn(1)), QStringLiteral("1;0;-2"));
    view.setUseLib3dsCoordinates(true);
    EXPECT_EQ(view.addFace(3, &f, mesh.get())->text(view.pointColumn(1)), QStringLiteral("1;0;0"));

    // The display switches are checked on lines added after the change, so nothing here relies on
    // older lines being rewritten.
    view.setShowPointIndices(true);
    f.points[2] = 2;
    QTreeWidgetItem* indices = view.addFace(4, &f, mesh.get());
    EXPECT_EQ(indices->text(view.pointColumn(0)), QStringLiteral("000"));
    EXPECT_EQ(indices->text(view.pointColumn(2)), QStringLiteral("002"));
    // The normal is still computed from the coordinates while the columns show indices, and the
    // lift does not turn it.
    EXPECT_EQ(indices->text(view.vornaNormalColumn()), QStringLiteral("0;0;1"));
}

TEST(VnFaceView, TexelCountsAndDegenerateFaces)
{
    auto mesh = meshWithPoints(3, 1);
    // Texels are looked up with the point index, so the list needs one entry per point: corner 1
    // uses point 1 and shows texelL[1].
    lib3ds_mesh_new_texel_list(mesh.get(), 3);
    mesh->texelL[1][0] = 0.25f;
    mesh->texelL[1][1] = 0.75f;
    Lib3dsFace& f = mesh->faceL[0];
    f.points[0] = 0;
    f.points[1] = 1;
    f.points[2] = 1; // two equal points
    // An odd stored value that no computation would give: the file's normal is shown as it stands,
    // while the computed one falls back to zero for a face without area.
    f.normal[0] = 7;
    VnFaceView view;
    QTreeWidgetItem* line = view.addFace(0, &f, mesh.get());
    EXPECT_EQ(line->text(view.texelColumn(1)), QStringLiteral("0.25;0.75"));
    EXPECT_EQ(line->text(view.vornaNormalColumn()), QStringLiteral("0;0;0"));
    EXPECT_EQ(line->text(view.normalColumn()), QStringLiteral("7;0;0"));

    // Two texels for three points cannot be matched up, so even corner 0, whose index lies inside
    // the list, shows the message instead of a value.
    lib3ds_mesh_new_texel_list(mesh.get(), 2);
    line = view.addFace(1, &f, mesh.get());
    EXPECT_EQ(line->text(view.texelColumn(0)), QStringLiteral("Invalid Texel count"));
}

TEST(VnFaceView, IndexPastThePointsIsShownNotRead)
{
    auto mesh = meshWithPoints(3, 1);
    lib3ds_mesh_new_texel_list(mesh.get(), 3);
    Lib3dsFace& f = mesh->faceL[0];
    f.points[0] = 0;
    // Far past the three points, and above 32767, so the index must also be handled as an unsigned
    // 16-bit number to read 40000.
    f.points[1] = 40000;
    f.points[2] = 2;
    VnFaceView view;
    QTreeWidgetItem* line = view.addFace(0, &f, mesh.get());
    EXPECT_EQ(line->text(view.pointColumn(1)), QStringLiteral("invalid index 40000"));
    EXPECT_EQ(line->text(view.texelColumn(1)), QStringLiteral("invalid index 40000"));
    // One corner without a point is enough to leave the normal at zero.
    EXPECT_EQ(line->text(view.vornaNormalColumn()), QStringLiteral("0;0;0"));
    view.setShowPointIndices(true);
    // Showing indices needs no lookup, so the raw number appears without the message.
    EXPECT_EQ(view.addFace(1, &f, mesh.get())->text(view.pointColumn(1)), QStringLiteral("40000"));
}

namespace {

// Builds an object node with a different filling per track: position has keys at frames 0 and 5,
// rotation one key at 0, scale one key at 3 and a flag. The other tracks stay empty. Inserted keys
// belong to the track and are freed with the node.
std::unique_ptr<Lib3dsNode, NodeDeleter> nodeWithTracks()
{
    std::unique_ptr<Lib3dsNode, NodeDeleter> node(lib3ds_node_new_object());
    Lib3dsObjectData& o = node->data.object;
    // Element 3 is w, so this is the identity rotation. That is why the three angle rows below are
    // expected to read 0.
    o.rot[3] = 1.0f;
    o.pos[0] = 1.5f;
    std::strcpy(o.morph, "shape");
    o.hide = 1;
    for (int frame : { 0, 5 }) {
        Lib3dsLin3Key* k = lib3ds_lin3_key_new();
        k->tcb.frame = frame;
        k->value[0] = (float)frame;
        lib3ds_lin3_track_insert(&o.pos_track, k);
    }
    Lib3dsQuatKey* q = lib3ds_quat_key_new();
    q->tcb.frame = 0;
    q->q[3] = 1.0f;
    lib3ds_quat_track_insert(&o.rot_track, q);
    Lib3dsLin3Key* s = lib3ds_lin3_key_new();
    s->tcb.frame = 3;
    s->value[0] = s->value[1] = s->value[2] = 2.0f;
    lib3ds_lin3_track_insert(&o.scl_track, s);
    o.scl_track.flags = 0x4;
    return node;
}

} // namespace

TEST(VnNodeObjectDataWidget, RowsAndEmptying)
{
    auto node = nodeWithTracks();
    VnNodeObjectDataWidget w;
    w.setNodeObjectData(&node->data.object);
    EXPECT_EQ(w.valueLabel(QStringLiteral("Position"))->text(), QStringLiteral("(1.500,0.000,0.000)"));
    EXPECT_EQ(w.valueLabel(QStringLiteral("Rotation (quat)"))->text(), QStringLiteral("((0.000,0.000,0.000),1.000))"));
    EXPECT_EQ(w.valueLabel(QStringLiteral("X Rotation"))->text(), QStringLiteral("0"));
    EXPECT_EQ(w.valueLabel(QStringLiteral("Y Rotation"))->text(), QStringLiteral("0"));
    EXPECT_EQ(w.valueLabel(QStringLiteral("Z Rotation"))->text(), QStringLiteral("0"));
    EXPECT_EQ(w.valueLabel(QStringLiteral("morph"))->text(), QStringLiteral("shape"));
    EXPECT_TRUE(w.hideBox()->isChecked());
    // Row 0 is the position track with its two keys, at frames 0 and 5.
    EXPECT_EQ(w.tracksWidget()->label(0)->text(), QStringLiteral("Flag: 0 Key Number: 2"));

    w.setNodeObjectData(nullptr);
    EXPECT_TRUE(w.valueLabel(QStringLiteral("Position"))->text().isEmpty());
    EXPECT_FALSE(w.hideBox()->isChecked());
    // Without a node, all five rows go back to the text of an empty track rather than to blank
    // labels.
    for (int row = 0; row < 5; row++) {
        EXPECT_EQ(w.tracksWidget()->label(row)->text(), QStringLiteral("Flag: 0 Key Number: 0"));
    }
}

TEST(VnNodeTracksWidget, OneButtonAtATime)
{
    auto node = nodeWithTracks();
    VnNodeTracksWidget tracks;
    VnTrackWidget view;
    // Both widgets live in one thread, so the slot runs inside click() and the view can be checked
    // right after it.
    QObject::connect(&tracks, &VnNodeTracksWidget::signalDisplayTrack, &view, &VnTrackWidget::slotDisplayTrack);
    for (int row = 0; row < 5; row++) {
        EXPECT_FALSE(tracks.button(row)->isChecked());
        EXPECT_EQ(tracks.label(row)->text(), QStringLiteral("Flag: 0 Key Number: 0"));
    }
    tracks.setNodeObjectData(&node->data.object);
    tracks.button(0)->click();
    EXPECT_EQ(view.typeLabel()->text(), QStringLiteral("Lin3 (3 floats)"));
    EXPECT_EQ(view.keyList()->topLevelItemCount(), 2);

    // The spy stores signal arguments as QVariant, which needs the pointer type to be registered
    // first.
    qRegisterMetaType<Vn3DSTrack*>();
    QSignalSpy spy(&tracks, &VnNodeTracksWidget::signalDisplayTrack);
    tracks.button(1)->click();
    EXPECT_FALSE(tracks.button(0)->isChecked());
    EXPECT_TRUE(tracks.button(1)->isChecked());
    ASSERT_FALSE(spy.isEmpty());
    // Only the last signal counts, so others may come before it while button 0 is switched off. It
    // must carry the widget's own track object for row 1.
    EXPECT_EQ(spy.last().at(0).value<Vn3DSTrack*>(), tracks.track(1));
    EXPECT_EQ(view.typeLabel()->text(), QStringLiteral("Quaternion"));
    // A quaternion key is written with w first, then the vector part.
    EXPECT_EQ(view.keyList()->topLevelItem(0)->text(view.keyDataColumn(2)), QStringLiteral("(1.000,(0.000,0.000,0.000))"));

    // A second click on the same button releases it, and the view then shows no track.
    tracks.button(1)->click(); // off
    EXPECT_EQ(view.typeLabel()->text(), QStringLiteral("<none>"));
    EXPECT_EQ(view.keyList()->topLevelItemCount(), 0);

    // The scale button stays on across another node and shows its keys at once.
    tracks.button(2)->click();
    auto other = nodeWithTracks();
    // Frame 8 joins the scale key at frame 3. The first node has just one scale key, so a count of
    // 2 proves that the view was refreshed with the new node without a further click.
    Lib3dsLin3Key* extra = lib3ds_lin3_key_new();
    extra->tcb.frame = 8;
    lib3ds_lin3_track_insert(&other->data.object.scl_track, extra);
    tracks.setNodeObjectData(&other->data.object);
    EXPECT_TRUE(tracks.button(2)->isChecked());
    EXPECT_EQ(view.keyList()->topLevelItemCount(), 2);
    // Taking the node away empties the shown track but leaves the user's choice of button as it
    // was.
    tracks.setNodeObjectData(nullptr);
    EXPECT_TRUE(tracks.button(2)->isChecked());
    EXPECT_EQ(view.keyList()->topLevelItemCount(), 0);
}

TEST(VnTrackWidget, FlagListsAndKeyTexts)
{
    VnTrackWidget view;
    // The flag list shows only for a track with flags.
    EXPECT_TRUE(view.flagList()->isHidden());
    Vn3DSTrackLin3 track;
    // Bit 0x4 has no name in the list, so what is left after removing the known bits is reported
    // in a line of its own.
    track.flags = 0x4;
    view.slotDisplayTrack(&track);
    EXPECT_FALSE(view.flagList()->isHidden());
    ASSERT_EQ(view.flagList()->count(), 1);
    EXPECT_EQ(view.flagList()->item(0)->text(), QStringLiteral("Some flags not recognized! Remaining: 4"));
    // 0x3 is 0x1 (repeat) plus 0x2 (smooth), giving one line per bit and no remainder.
    track.flags = 0x3;
    view.slotDisplayTrack(&track);
    ASSERT_EQ(view.flagList()->count(), 2);
    EXPECT_EQ(view.flagList()->item(0)->text(), QStringLiteral("LIB3DS_REPEAT"));
    EXPECT_EQ(view.flagList()->item(1)->text(), QStringLiteral("LIB3DS_SMOOTH"));
    // The headings depend on the kind of track: Lin3 names its first data column and leaves the
    // fourth blank.
    EXPECT_EQ(view.keyList()->headerItem()->text(view.keyDataColumn(0)), QStringLiteral("value"));
    EXPECT_TRUE(view.keyList()->headerItem()->text(view.keyDataColumn(3)).isEmpty());
    view.slotDisplayTrack(nullptr);
    EXPECT_TRUE(view.flagList()->isHidden());

    // Frames are padded with spaces to three characters, so 5 gets two, 12 gets one and 1200 stays
    // whole. Each flag name after the first brings its own leading space, which is why 0x02 alone
    // starts with one. Bit 0x20 lies above the five named bits in 0x1f and adds no text.
    struct Case {
        int frame;
        quint16 flags;
        const char* frameText;
        const char* names;
    } cases[] = { { 5, 0x02, "  5", " LIB3DS_USE_CONTINUITY" }, { 1200, 0x20, "1200", "" }, { 7, 0, "  7", "" },
                  { 12, 0x1f, " 12", "LIB3DS_USE_TENSION LIB3DS_USE_CONTINUITY LIB3DS_USE_BIAS LIB3DS_USE_EASE_TO LIB3DS_USE_EASE_FROM" } };
    for (const Case& c : cases) {
        Vn3DSTrackTCB tcb;
        tcb.frame = c.frame;
        tcb.flags = c.flags;
        tcb.tension = 0.5f;
        // An item outside any tree is enough, since only its texts are set and read.
        QTreeWidgetItem item;
        view.configureTCB(&item, tcb);
        EXPECT_EQ(item.text(0), QString::fromLatin1(c.frameText));
        EXPECT_EQ(item.text(2), QString::fromLatin1(c.names));
        EXPECT_EQ(item.text(3), QStringLiteral("0.5"));
    }

    Vn3DSTrackKey lin1(1);
    static_cast<Vn3DSTrackKey::TrackKeyDataLin1*>(lin1.data)->value = 2.0f;
    QTreeWidgetItem item;
    // The last argument is the kind the view is showing; the data is read only when the key's own
    // data fits it. Here both are kind 1, and the float is written with three decimals.
    view.configureKey(&item, &lin1, 1);
    EXPECT_EQ(item.text(view.keyDataColumn(0)), QStringLiteral("2.000"));
    // A key shown as another kind is left empty rather than misread.
    QTreeWidgetItem mismatched;
    view.configureKey(&mismatched, &lin1, 3);
    EXPECT_TRUE(mismatched.text(view.keyDataColumn(0)).isEmpty());

    view.slotDisplayTrack(nullptr);
    EXPECT_EQ(view.typeLabel()->text(), QStringLiteral("<none>"));
    EXPECT_TRUE(view.flagsLabel()->text().isEmpty());
}

TEST(VnTrackWidget, ErrorLines)
{
    // Four bad calls in a row: each has to report and return, since a crash in one would lose the
    // exit status and the error lines that follow. The exit status itself only tells that
    // createItem() gave null for a null key.
    auto r = vntest::runInChild([] {
        VnTrackWidget view;
        const bool none = view.createItem(nullptr, 2) == nullptr;
        view.configureTCB(nullptr, Vn3DSTrackTCB());
        Vn3DSTrackKey key(2);
        QTreeWidgetItem item;
        // The key is valid but the kind asked for is not, which is reported separately from a null
        // pointer.
        view.configureKey(&item, &key, 9);
        view.configureKey(&item, nullptr, 2);
        _exit(none ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("NULL pointer: key"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("NULL pointer: item"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("unknown type 9"), std::string::npos) << r.err;
}

TEST(VnFaceView, ToolTipForCutOffText)
{
    auto mesh = meshWithPoints(3, 1);
    Lib3dsFace& f = mesh->faceL[0];
    std::strcpy(f.material, "a_material_name_far_wider_than_its_column");
    f.points[1] = 1;
    f.points[2] = 2;
    VnFaceView view;
    // The view gets a size and is shown before any position is asked for, because the tool tip is
    // looked up by where the columns and the line lie in the viewport.
    view.resize(800, 200);
    view.show();
    QTreeWidgetItem* line = view.addFace(0, &f, mesh.get());
    // 20 pixels cannot hold the material name, while 200 leave room to spare for the flags. The
    // first column must therefore give a tip and the second none.
    view.setColumnWidth(view.materialColumn(), 20);
    view.setColumnWidth(view.flagsColumn(), 200);
    QRect cut = view.visualItemRect(line);
    // The line's rectangle supplies the height; its left edge is moved to just inside the material
    // column so that the point derived from it falls on that cell.
    cut.setLeft(view.header()->sectionViewportPosition(view.materialColumn()) + 2);
    // The event is built and sent straight to the viewport, so the test depends neither on the
    // mouse pointer nor on the hover delay. It takes the position twice, in viewport and in screen
    // coordinates.
    QHelpEvent help(QEvent::ToolTip, cut.topLeft() + QPoint(2, 2), view.viewport()->mapToGlobal(cut.topLeft()));
    QCoreApplication::sendEvent(view.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("a_material_name_far_wider_than_its_column"));

    // The same line, but over the flags column, where the text fits. This request has to take down
    // the tip left by the first one.
    QPoint wide(view.header()->sectionViewportPosition(view.flagsColumn()) + 4, cut.top() + 2);
    QHelpEvent help2(QEvent::ToolTip, wide, view.viewport()->mapToGlobal(wide));
    QCoreApplication::sendEvent(view.viewport(), &help2);
    // The tip fades out after a short delay.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
}
