#pragma once
// The stand-in game window over the sample playfield: the sandbox sees the
// sample data (XML GUI files, scripts, cursors, UI pictures), the current
// directory is a temporary one (screenshots, logs and saved maps land
// there), and the two players of the sample species come ready to start.
#include "startupfixture.h"
#include "testgamewindow.h"

#include "speciestheme.h"
#include "vnprompt.h"
#include "vnstandarddirs.h"
#include "vornabigdisplaybase.h"
#include "vornaconfig.h"
#include "vornaplayfield.h"
#include "vornaprofiling.h"

#include "harness/tempdir.h"

#include <QDir>

class SampleWindowTest : public gametest::StartUp
{
protected:
    static void SetUpTestSuite()
    {
        qRegisterMetaType<VornaBigDisplayBase*>();
        static VnGlobalObject<VornaProfiling> profiling(GlobalProfiling, false);
        StartUp::SetUpTestSuite();
    }

    void SetUp() override
    {
        StartUp::SetUp();
        qputenv("XDG_DATA_DIRS", QByteArray(mXdg.dataDir(1).c_str()) + ":" + qgetenv("VN_DATA_DIR"));
        VnStandardDirs::resetGlobal();
        mOldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(mWork.path())));
        VnPrompt::clearFileAnswers();
        vnConfig()->setCursorMode(1);
        vnConfig()->setCursorDir(QString());
    }

    void TearDown() override
    {
        delete mWindow;
        mWindow = nullptr;
        // The playfield's map goes before the game object: end the game first,
        // as the window would.
        mGame->quitGame();
        VnPrompt::clearFileAnswers();
        QDir::setCurrent(mOldDir);
        StartUp::TearDown();
    }

    // Two players of the sample species with the ids 1025 and 1026 in a game
    // with a canvas, and the sample playfield as the start-up's new-game
    // data; `local` picks the player who plays here.
    void addSamplePlayers(int local)
    {
        VornaPlayField sample(nullptr);
        ASSERT_TRUE(sample.preLoadPlayField(qEnvironmentVariable("VN_DATA_DIR") + "/vorna/maps/basic2.vpf"));
        QMap<QString, QByteArray> members;
        ASSERT_TRUE(sample.loadFromDiskToFiles(members));
        const QString human = qEnvironmentVariable("VN_DATA_DIR") + "/vorna/themes/species/human/";
        mGame->createCanvas();
        mFirst = addPlayer(1025);
        mSecond = addPlayer(1026);
        mFirst->setSpeciesTheme(new SpeciesTheme(human, SpeciesTheme::defaultColors().value(0)));
        mSecond->setSpeciesTheme(new SpeciesTheme(human, SpeciesTheme::defaultColors().value(1)));
        mStarting.setLocalPlayer(local == 0 ? mFirst : mSecond);
        mStarting.setNewGameData(VornaPlayField::streamFiles(members));
    }

    vntest::TempDir mWork;
    QString mOldDir;
    TestGameWindow* mWindow = nullptr;
    Player* mFirst = nullptr;
    Player* mSecond = nullptr;
};
