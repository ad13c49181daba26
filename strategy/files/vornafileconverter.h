#pragma once
// Converters from the file layouts of older releases: the binary maps and
// the scenario document of 0.8 and 0.8.128 to the members of 0.9, and the
// 0.9 members to 0.9.1. No state: callers make one for each call.
#include <QByteArray>
#include <QMap>
#include <QString>

class QDomDocument;

class VornaFileConverter
{
public:
    bool loadXMLDoc(QDomDocument* doc, const QString& xml) const;

    bool convertMapFile_From_0_8_To_0_9(const QByteArray& map, QByteArray* mapXML, QByteArray* texMap);
    bool convertMapFile_From_0_8_128_To_0_9(const QByteArray& map, QByteArray* mapXML, int* mapWidth = nullptr,
                                            int* mapHeight = nullptr);
    bool convertScenario_From_0_8_To_0_9(const QByteArray& scenario, QByteArray* playersXML, QByteArray* canvasXML,
                                         QByteArray* kgameXML);
    bool convertPlayField_From_0_9_To_0_9_1(QMap<QString, QByteArray>& files);
};
