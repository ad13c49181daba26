#include "testgamewindow.h"

#include "player.h"
#include "vndisplaymanager.h"
#include "vorna.h"
#include "vornawidget.h"
#include "vornawidgetbase.h"

#include <KAcceleratorManager>
#include <KXMLGUIFactory>
#include <QDockWidget>

TestGameWindow::TestGameWindow()
{
    mChatDock = new QDockWidget(QStringLiteral("Chat"), this);
    mChatDock->setObjectName(QStringLiteral("chatdock"));
    addDockWidget(Qt::BottomDockWidgetArea, mChatDock);
    mCmdFrameDock = new QDockWidget(QStringLiteral("Commands"), this);
    mCmdFrameDock->setObjectName(QStringLiteral("cmdframedock"));
    addDockWidget(Qt::LeftDockWidgetArea, mCmdFrameDock);
    // The command frame runs down the whole left side and the chat sits under
    // the views only: below the chat the frame would get too little height
    // for the minimap, the selected unit's lines and the action buttons.
    // Dock titles draw no mnemonics: a marker added to them shows as "&".
    KAcceleratorManager::setNoAccel(mChatDock);
    KAcceleratorManager::setNoAccel(mCmdFrameDock);
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    resize(800, 600);
}

TestGameWindow::~TestGameWindow()
{
    if (mWidget)
        guiFactory()->removeClient(mWidget);
    // The widget gives the display manager back before it goes.
    delete mWidget;
    mWidget = nullptr;
    delete mDisplayManager;
}

void TestGameWindow::prepare(VornaWidgetBase* widget, Player* localPlayer)
{
    mWidget = widget;
    setCentralWidget(widget);
    connect(widget, &VornaWidgetBase::signalChangeLocalPlayer, this, &TestGameWindow::slotChangeLocalPlayer);
    connect(widget, &VornaWidgetBase::signalQuit, this, &TestGameWindow::slotQuit);
    connect(widget, &VornaWidgetBase::signalEndGame, this, &TestGameWindow::slotEndGame);
    connect(widget, &VornaWidgetBase::signalToggleChatVisible, this,
            [this] { mChatDock->setVisible(!mChatDock->isVisible()); });
    connect(widget, &VornaWidgetBase::signalToggleCmdFrameVisible, this,
            [this] { mCmdFrameDock->setVisible(!mCmdFrameDock->isVisible()); });
    connect(widget, &VornaWidgetBase::signalCheckDockStatus, this, [this] {
        mWidget->setChatActionChecked(mChatDock->isVisible());
        mWidget->setCmdFrameActionChecked(mCmdFrameDock->isVisible());
    });
    if (auto* game = qobject_cast<VornaWidget*>(widget)) {
        connect(game, &VornaWidget::signalSaveGame, this, &TestGameWindow::slotSaveGame);
        connect(game, &VornaWidget::signalGameOver, this, &TestGameWindow::slotGameOver);
    }
    mDisplayManager = new VnDisplayManager(nullptr);
    widget->setDisplayManager(mDisplayManager);
    widget->initDisplays();
    if (Vorna::vorna())
        mDisplayManager->setCanvas(Vorna::vorna()->canvasNonConst());
    widget->setLocalPlayer(localPlayer, false);
    widget->init(mChatDock, mCmdFrameDock);
}

void TestGameWindow::assignMap()
{
    mWidget->initMap();
    // The local player gets its map and fog before the start-up places the
    // units, which the minimap follows.
    mWidget->initPlayer();
}

void TestGameWindow::startGame()
{
    mWidget->initGameMode();
    guiFactory()->addClient(mWidget);
}

void TestGameWindow::slotChangeLocalPlayer(Player* player)
{
    changedLocalPlayers.append(player);
    mWidget->setLocalPlayer(player, true);
}

void TestGameWindow::endGame()
{
    if (mGameEnded)
        return;
    mGameEnded = true;
    mDisplayManager->quitGame();
    mWidget->quitGame();
}

void TestGameWindow::slotQuit()
{
    quitCount++;
    endGame();
    close();
}

void TestGameWindow::slotEndGame()
{
    endGameCount++;
    endGame();
}

void TestGameWindow::slotSaveGame()
{
    // Saving a game belongs to the program's start-up and save dialogs;
    // the window only has to answer the request.
    saveGameCount++;
}

void TestGameWindow::slotGameOver()
{
    gameOverCount++;
    endGame();
}
