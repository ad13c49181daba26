// The playfield stream a client receives from its peer: unstreamed into a
// file map, brought to the current layout, and its description read.
#include "vornaplayfield.h"

#include "vnbincoder.h"
#include "vnglobal.h"
#include "vpfdescription.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

#include <QMap>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    VnGlobal::initStatic();
    if (!vnfuzz::seedFolder().empty()) {
        // What a server sends for the sample playfield.
        VornaPlayField playField;
        if (playField.preLoadPlayField(QStringLiteral(VN_DATA_DIR "/vorna/maps/basic2.vpf")))
            vnfuzz::writeSeed("basic2.stream", playField.loadFromDiskToStream().toStdString());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QMap<QString, QByteArray> files;
    if (!VornaPlayField::unstreamFiles(files, vnfuzz::bytes(data, size)))
        return 0;
    if (!VornaPlayField::convertFilesToCurrentFormat(files))
        return 0;
    VornaPlayField playField;
    playField.loadDescriptionFromFile(files.value(QStringLiteral("C/description.xml")));
    playField.playFieldName();
    VPFDescription description(QString::fromUtf8(files.value(QStringLiteral("C/description.xml"))));
    description.textOfElement(QStringLiteral("Name"));
    VnBinCoder::toBinary(QString::fromLatin1(files.value(QStringLiteral("map/texmap"))));
    return 0;
}
