// A configuration file through the configuration wrapper: the game's option
// store loaded from it, and every key of every group read in each form the
// callers use.
#include "vnconfigfile.h"
#include "vnvector3.h"
#include "vnvector4.h"
#include "vornaconfig.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

#include <QColor>

#include <KConfigGroup>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    if (!vnfuzz::seedFolder().empty()) {
        // The option store as the game saves it, and a group of lists.
        const std::string path = vnfuzz::writeInput("seed/vornarc", "");
        VnConfigFile conf(QString::fromStdString(path));
        VornaConfig().save(&conf);
        conf.setGroup(QStringLiteral("Lists"));
        conf.writeEntry(QStringLiteral("Floats"), QStringList{QStringLiteral("1.5"), QStringLiteral("-2")});
        conf.writeEntry(QStringLiteral("Vector"), QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        conf.writeEntry(QStringLiteral("Colour"), QColor(10, 20, 30));
        conf.sync();
        vnfuzz::writeSeed("vornarc", vntest::readFile(path));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = vnfuzz::writeInput("vornarc", data, size);
    VnConfigFile conf(QString::fromStdString(path));
    VornaConfig store;
    store.load(&conf);
    for (const QString& group : conf.groupList()) {
        conf.setGroup(group);
        for (const QString& key : conf.config()->group(group).keyList()) {
            conf.readEntry(key);
            conf.readNumEntry(key);
            conf.readUnsignedNumEntry(key);
            conf.readDoubleNumEntry(key);
            conf.readBoolEntry(key);
            conf.readColorEntry(key);
            conf.readListEntry(key);
            conf.readIntListEntry(key);
            VornaConfig::readFloatNumList(&conf, key);
            VornaConfig::readUnsignedLongNumList(&conf, key);
            VornaConfig::readVnVector3Entry(&conf, key);
            VornaConfig::readVnVector4Entry(&conf, key);
        }
    }
    return 0;
}
