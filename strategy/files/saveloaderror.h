#pragma once
// One queued problem of loading or saving a game: a type, a short caption
// and additional information for the user.
#include <QString>

class SaveLoadError
{
public:
    enum ErrorType {
        Unknown = 0,
        General = 1,
        BrokenSaveGameFile = 2,
        InvalidXML = 3
    };

    int type() const { return mType; }
    QString caption() const { return mCaption; }
    QString text() const { return mText; }
    // The type's text, followed by the additional information when there is some.
    QString message() const;

protected:
    // Any other type number is kept and reported as an unknown type.
    SaveLoadError(int type, const QString& text, const QString& caption);

private:
    int mType;
    QString mCaption;
    QString mText;
};

class LoadingError : public SaveLoadError
{
public:
    // A null caption becomes "Loading error".
    explicit LoadingError(int type, const QString& text = QString(), const QString& caption = QString());
};

class SavingError : public SaveLoadError
{
public:
    // A null caption becomes "Saving error".
    explicit SavingError(int type, const QString& text = QString(), const QString& caption = QString());
};
