#pragma once
// What every item has below its place in the world: a property handler for
// its networked values and the shared table of property names by id.
#include <QMap>
#include <QString>

class KGamePropertyBase;
class VornaItemPropertyHandler;

class VornaItemProperties
{
public:
    VornaItemProperties();
    virtual ~VornaItemProperties();
    VornaItemProperties(const VornaItemProperties&) = delete;
    VornaItemProperties& operator=(const VornaItemProperties&) = delete;

    virtual int rtti() const = 0;

    VornaItemPropertyHandler* dataHandler() const { return mDataHandler; }
    void registerData(KGamePropertyBase* prop, int id, bool local = true);

    static void initStatic();
    static void addPropertyId(int id, const QString& name);
    static QString propertyName(int id);

private:
    VornaItemPropertyHandler* mDataHandler;
    static QMap<int, QString>* mPropertyMap;
};
