#pragma once
// Turns a game into the members of a savegame package and back, and a saved
// game into a playfield. Short-lived: one object per save or load. Loading
// problems are queued as error records and summed up in a loading status.
#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QDataStream;
class QDomDocument;
class Player;
class SaveLoadError;
class Vorna;
class VornaCanvas;
class VornaPlayField;

class VornaSaveLoad : public QObject
{
    Q_OBJECT
public:
    // The game is also the parent. Without a game only the members that
    // stand alone work: the static package writer, the version reader, the
    // conversion to a playfield and the loading checks.
    explicit VornaSaveLoad(Vorna* game = nullptr);
    ~VornaSaveLoad() override;

    // Joins the player to the game at once, without the message server.
    void systemAddPlayer(Player* player);

    void setCanvas(VornaCanvas* canvas);
    void setPlayField(VornaPlayField* playField);

    // The version written into kgame.xml.
    static unsigned int latestSavegameVersion() { return 513; }

    bool saveToFiles(QMap<QString, QByteArray>& files, Player* localPlayer);
    bool savePlayFieldToFiles(QMap<QString, QByteArray>& files, Player* localPlayer);
    bool saveToFile(Player* localPlayer, const QString& fileName);
    // Writes the eight members into a package. The package is written beside
    // fileName and takes its place only once it is complete, so a failed
    // save leaves an earlier one as it was.
    static bool saveToFile(const QMap<QString, QByteArray>& files, const QString& fileName);

    bool loadNewGame(const QByteArray& playersXML, const QByteArray& canvasXML);
    int loadingStatus() const;
    // The queued errors, oldest first; they stay owned by this object.
    QList<const SaveLoadError*> errors() const;

    unsigned int kgameXMLVersion(const QString& kgameXML) const;
    bool convertSaveGameToPlayField(QMap<QString, QByteArray>& files);

Q_SIGNALS:
    void signalLoadExternalStuff(QDataStream& stream);
    void signalSaveExternalStuff(QDataStream& stream);
    void signalLoadExternalStuffFromXML(const QDomElement& root);
    void signalSaveExternalStuffAsXML(QDomElement& root);
    void signalLoadingPlayersCount(int count);
    void signalLoadingPlayer(int current);
    void signalLoadingType(int type);
    void signalLoadPlayerData(Player* player);

protected:
    QByteArray saveKGameAsXML();
    QByteArray savePlayersAsXML(Player* localPlayer);
    QByteArray saveCanvasAsXML();
    QByteArray saveExternalAsXML();

    static bool loadXMLDoc(QDomDocument* doc, const QString& xml);
    bool loadPlayersFromXML(const QString& xml);
    bool loadCanvasFromXML(const QString& xml);
    bool loadExternalFromXML(const QString& xml);

    void addLoadError(int type, const QString& text, const QString& caption = QString());
    void addSaveError(int type, const QString& text, const QString& caption = QString());

private:
    class VornaSaveLoadPrivate;
    VornaSaveLoadPrivate* d;
};
