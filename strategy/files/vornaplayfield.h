#pragma once
// One playfield: the map, its description and the players and size facts of
// a playfield package. A playfield is preloaded from its package (only the
// facts and the default description: cheap enough for every package at
// start-up), then read into a file map that travels to every client as one
// stream, and finally built into a map from that file map on each client.
// The file map maps a member path inside a package ("map/map.xml",
// "C/description.xml") to the member's bytes.
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

class QImage;
class VornaMap;
class VornaPlayFieldInformation;
class VPFDescription;
class VPFFile;

class VornaPlayField : public QObject
{
    Q_OBJECT
public:
    explicit VornaPlayField(QObject* parent = nullptr);
    ~VornaPlayField() override;

    VornaMap* map() const { return mMap; }
    VornaPlayFieldInformation* information() const { return mInformation; }
    VPFDescription* description() const { return mDescription; }
    QString identifier() const { return mIdentifier; }
    bool isPreLoaded() const { return mPreLoaded; }

    bool preLoadPlayField(const QString& file);
    bool loadPlayField(const QMap<QString, QByteArray>& files);
    bool loadMapFromFile(const QByteArray& mapXML, const QByteArray& heightMapImage, const QByteArray& texMap);
    bool loadDescriptionFromFile(const QByteArray& xml);

    bool savePlayFieldToFiles(QMap<QString, QByteArray>& files);
    QByteArray saveMapToFile();
    QByteArray saveTexMapToFile();
    QString saveDescriptionToFile();

    QString playFieldName() const;
    QString playFieldComment() const;

    bool importHeightMapImage(const QImage& image);
    QByteArray exportHeightMap() const;
    QByteArray exportTexMap(unsigned int texture) const;

    void deleteMap();
    void clearMap();
    void changeMap(VornaMap* map);
    void changeDescription(VPFDescription* description);

    // Every member of the package, older layouts converted.
    bool loadFromDiskToFiles(QMap<QString, QByteArray>& destFiles);
    QByteArray loadFromDiskToStream(QMap<QString, QByteArray>* destFiles = nullptr);
    // The playfield stream; the reader is what every client runs on the
    // bytes a peer sent.
    static QByteArray streamFiles(const QMap<QString, QByteArray>& files);
    static bool unstreamFiles(QMap<QString, QByteArray>& files, const QByteArray& buffer);

    // Brings a file map of any versioned layout up to the current one.
    static bool convertFilesToCurrentFormat(QMap<QString, QByteArray>& files);
    static bool convertFilesToCurrentFormat(QMap<QString, QByteArray>& files, unsigned int version, bool* handled);

    // Finds, preloads and registers every playfield package and campaign.
    static bool preLoadAllPlayFields();
    static QString defaultPlayField();

Q_SIGNALS:
    void signalNewMap(VornaMap* map);

private:
    VornaMap* mMap;
    VornaPlayFieldInformation* mInformation;
    VPFDescription* mDescription;
    QString mIdentifier;
    bool mPreLoaded;
    VPFFile* mFile;
    QString mFileName;
};
