/*
 * StartUp registers an item list handler and the game data in VnGlobal, writes a species into a
 * sandbox folder and links game, starting object and playfield by pointer. TearDown takes this
 * apart in a fixed order, because VnGlobal holds plain pointers to objects the fixture deletes.
 * The free functions serve either end of a test: one builds the members to start from, the other
 * reads Ids out of XML.
 */
#pragma once
// A game object with the sample ground theme, an empty species and a
// playfield to start: the start-up and the save games run on it.
#include "gamefixture.h"
#include "harness/debugcapture.h"
#include "harness/tempdir.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "vornaparticlesystemproperties.h"
#include "strategy/files/filesfixture.h"
#include "vnstandarddirs.h"
#include "vnxmlmember.h"
#include "vnitemlist.h"
#include "vornadata.h"
#include "vornagrounddata.h"
#include "vornagroundtheme.h"
#include "vornacomputerio.h"
#include "vornamap.h"
#include "vornaplayfield.h"
#include "vornastarting.h"
#include <QBuffer>
#include <QDomDocument>
#include <QImage>
#include <QDomNodeList>
#include <QRegularExpression>
#include <QSignalSpy>

namespace gametest {


// A playfield's members as the new-game stream carries them.
inline QMap<QString, QByteArray> playFieldMembers(int players)
{
    QMap<QString, QByteArray> members;
    const QMap<QString, QByteArray> packed = filestest::currentMembers(QStringLiteral("t"), 10, 10, players);
    // mid(2) cuts the name "t" and the separator behind it, which leaves keys relative to the
    // playfield, like "map/heightmap.png" below.
    for (auto it = packed.cbegin(); it != packed.cend(); ++it)
        members.insert(it.key().mid(2), it.value());
    // Heights belong to the corners of the cells, and 10 cells in a row have 11 corners. One value
    // everywhere makes the ground flat.
    QImage heights(11, 11, QImage::Format_Grayscale8);
    heights.fill(128);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    heights.save(&png, "PNG");
    members.insert(QStringLiteral("map/heightmap.png"), png.data());
    return members;
}

// Finds the tag at any depth, in document order. An element without an Id adds an empty string, so
// the list is as long as the number of elements.
inline QStringList ids(const QByteArray& xml, const QString& tag)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(VnXmlMember::text(xml)));
    QStringList list;
    const QDomNodeList nodes = doc.documentElement().elementsByTagName(tag);
    for (int i = 0; i < nodes.count(); i++)
        list.append(nodes.item(i).toElement().attribute(QStringLiteral("Id")));
    return list;
}

class StartUp : public GameFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: it makes sure VnGlobal is initialized and creates mGame, both used
        // below.
        GameFixture::SetUp();
        // Lines of areas other than 0 need the areas file in the config folders.
        QFile::copy(qEnvironmentVariable("VN_DATA_DIR") + QStringLiteral("/config/vndebug.areas"),
                    QString::fromStdString(mXdg.configDir()) + QStringLiteral("/vndebug.areas"));
        VnStandardDirs::resetGlobal();
        // The playfields of the stream are painted on the sample theme "earth".
        mHandler = new VnItemListHandler();
        VnGlobal::mVnGlobal->setPointer(mHandler, GlobalItemListHandler);
        mData = new VornaData();
        VnGlobal::mVnGlobal->setPointer(mData, GlobalData);
        const QString index = qEnvironmentVariable("VN_DATA_DIR") + "/vorna/themes/grounds/earth/index.ground";
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(mData->insertGroundTheme(new VornaGroundData(index, new VornaGroundTheme())));
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/empty/";
        filestest::writeBytes(QString::fromStdString(dir + "index.species"),
                              "[Vorna Species]\nIdentifier=Empty\n");
        mSpeciesDir = QString::fromStdString(dir);
        mStarting.setDestPlayField(&mPlayField);
        mGame->setStartingObject(&mStarting);
    }

    void TearDown() override
    {
        // The map goes while the game and the ground theme in mData still exist.
        mPlayField.deleteMap();
        // mGame is a member of the base class and would otherwise outlive mStarting and
        // mPlayField, which it reaches by pointer.
        GameFixture::TearDown();
        SpeciesData::resetStatic();
        VornaParticleSystemProperties::resetStatic();
        // Cleared before the delete, so that VnGlobal never holds a dangling pointer; the handler
        // below is treated alike.
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalData);
        delete mData;
        VnGlobal::mVnGlobal->setPointer(nullptr, GlobalItemListHandler);
        delete mHandler;
        VnStandardDirs::resetGlobal();
    }

    Player* addSpeciesPlayer(quint32 id)
    {
        Player* p = addPlayer(id);
        // The last digit of the id picks the colour: ids 3 and 13 both get entry 3.
        p->setSpeciesTheme(new SpeciesTheme(mSpeciesDir, SpeciesTheme::defaultColors().value(int(id) % 10)));
        return p;
    }

    // Declared before the other members of this class, so the sandbox is set up before them and
    // removed after them.
    vntest::XdgSandbox mXdg;
    VnItemListHandler* mHandler = nullptr;
    VornaData* mData = nullptr;
    QString mSpeciesDir;
    VornaPlayField mPlayField;
    VornaStarting mStarting;
};

} // namespace gametest
