#pragma once
// The tooltip creators by id (0 Basic, 1 Extended, 2 Debug) and their
// display names, for the view and the options dialog.
#include <QList>
#include <QMap>
#include <QString>

class VnToolTipCreator;

class VnToolTipCreatorFactory
{
public:
    VnToolTipCreatorFactory();
    ~VnToolTipCreatorFactory();
    VnToolTipCreatorFactory(const VnToolTipCreatorFactory&) = delete;
    VnToolTipCreatorFactory& operator=(const VnToolTipCreatorFactory&) = delete;

    void registerTipCreator(int type, const QString& name);
    // Ascending.
    QList<int> tipCreators() const;
    QString tipCreatorName(int type) const;
    // A new creator the caller owns; an unknown id gives an Extended one.
    VnToolTipCreator* tipCreator(int type) const;

private:
    QMap<int, QString>* mCreators;
};
