#pragma once
// Ground themes written into temporary folders and a data registry of the
// test's own, so maps can find their theme by identifier.
#include "harness/tempdir.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vornadata.h"
#include "vornagrounddata.h"
#include "vornagroundtheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct TextureSpec {
    QString file;
    int land;
    int water;
    QString extraKeys; // further "Key=value" lines of the texture's group
};

// Writes <root>/<folder>/index.ground and returns its path.
inline QString writeGroundTheme(const std::string& root, const QString& folder, const QString& identifier,
                                const QList<TextureSpec>& textures, const QString& extraGroundKeys = QString())
{
    QString text = QStringLiteral("[Vorna Ground]\nIdentifier=%1\nTextures=%2\n%3\n")
                       .arg(identifier)
                       .arg(textures.count())
                       .arg(extraGroundKeys);
    for (int i = 0; i < textures.count(); i++) {
        const TextureSpec& t = textures.at(i);
        text += QStringLiteral("[Texture_%1]\n").arg(i);
        if (!t.file.isEmpty())
            text += QStringLiteral("File=%1\n").arg(t.file);
        text += QStringLiteral("AmountOfLand=%1\nAmountOfWater=%2\n%3\n").arg(t.land).arg(t.water).arg(t.extraKeys);
    }
    const std::string path = QStringLiteral("%1/index.ground").arg(folder).toStdString();
    const QString full = QString::fromStdString(root) + "/" + QString::fromStdString(path);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
    return full;
}

// A ground theme "rgb" of three one-colour textures (green and brown land,
// blue water) under <themes>/rgb, loaded into the registry; needs a current
// GL context for its textures. Null when it does not load.
inline VornaGroundTheme* loadRgbGroundTheme(const vntest::TempDir& themes, VornaData* registry)
{
    const QString file = writeGroundTheme(themes.path(), "rgb", "rgb",
                                          {{"r", 255, 0, ""}, {"g", 255, 0, ""}, {"b", 0, 255, ""}});
    const QRgb colours[3] = {qRgb(40, 160, 40), qRgb(140, 110, 60), qRgb(40, 60, 200)};
    const char* names[3] = {"/r-a.png", "/g-a.png", "/b-a.png"};
    for (int i = 0; i < 3; i++) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colours[i]);
        if (!image.save(QString::fromStdString(themes.file("rgb") + names[i])))
            return nullptr;
    }
    auto* data = new VornaGroundData(file, new VornaGroundTheme());
    if (!registry->insertGroundTheme(data) || !data->load())
        return nullptr;
    return data->groundTheme();
}

// A registry of the test's own, installed as the process's data registry.
class RegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Lines of areas other than 0 need the areas file in the config folders.
        const QString areas = QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/config/vndebug.areas";
        QFile::copy(areas, QString::fromStdString(mSandbox.configDir()) + "/vndebug.areas");
        VnGlobal::initStatic();
        // Cells' item lists expect the handler that every game process has.
        mHandler = new VnItemListHandler();
        VnGlobal::mVnGlobal->setPointer(mHandler, GlobalItemListHandler);
        mData = new VornaData();
        VnGlobal::mVnGlobal->setPointer(mData, GlobalData);
    }
    void TearDown() override
    {
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalData);
        delete mData;
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalItemListHandler);
        delete mHandler;
    }

    // Writes, reads and registers a theme; the registry owns it.
    VornaGroundTheme* registerTheme(const QString& identifier, const QList<TextureSpec>& textures)
    {
        const QString file = writeGroundTheme(mThemes.path(), identifier.toUtf8().toHex(), identifier, textures);
        VornaGroundTheme* theme = new VornaGroundTheme();
        VornaGroundData* data = new VornaGroundData(file, theme);
        EXPECT_EQ(data->idString(), identifier);
        EXPECT_TRUE(mData->insertGroundTheme(data));
        return theme;
    }

    // Land, water (animated), half land.
    VornaGroundTheme* registerEarth()
    {
        return registerTheme(QStringLiteral("earth"),
                             {{"grass", 255, 0, ""}, {"water", 0, 255, "AnimationDelay=3"}, {"mud", 128, 127, ""}});
    }

    vntest::XdgSandbox mSandbox;
    vntest::TempDir mThemes;
    VornaData* mData = nullptr;
    VnItemListHandler* mHandler = nullptr;
};
