/*
 * Builds the translated text of a load or save problem from its type number and optional details.
 */
#include "saveloaderror.h"

#include <KLocalizedString>

SaveLoadError::SaveLoadError(int type, const QString& text, const QString& caption)
    : mType(type), mCaption(caption), mText(text)
{
}

QString SaveLoadError::message() const
{
    QString m;
    switch (mType) {
    case Unknown:
        m = i18n("Unknown error");
        break;
    case General:
        m = i18n("General error");
        break;
    case BrokenSaveGameFile:
        m = i18n(".vsg file error");
        break;
    case InvalidXML:
        m = i18n("Invalid XML");
        break;
    // The type is a plain int, so 7, say, arrives here and is shown as its number.
    default:
        m = i18n("Unknown error type (%1)", QString::number(mType));
        break;
    }
    if (!mText.isEmpty())
        m = i18n("%1\n\nAdditional information:\n%2", m, mText);
    return m;
}

// Only a null caption is replaced; an empty but non-null one is kept. The default is translated at
// construction, the message text on each call.
LoadingError::LoadingError(int type, const QString& text, const QString& caption)
    : SaveLoadError(type, text, caption.isNull() ? i18n("Loading error") : caption)
{
}

SavingError::SavingError(int type, const QString& text, const QString& caption)
    : SaveLoadError(type, text, caption.isNull() ? i18n("Saving error") : caption)
{
}
