// The debug output's boxes, for programs with a GUI. Linked whole into every
// program that links the GUI part of the core, so they are installed before
// main runs, whichever QApplication the program makes.
#include "vndebug.h"

#include <KLocalizedString>
#include <QMessageBox>
#include <QPushButton>

namespace {

void showLine(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton);
    box.addButton(i18n("&OK"), QMessageBox::AcceptRole);
    box.exec();
}

void showMissingAreas(const QString& title, const QString& text)
{
    QMessageBox::critical(nullptr, title, text);
}

[[maybe_unused]] const bool gInstalled = [] {
    VnDebugBoxes boxes;
    boxes.showLine = &showLine;
    boxes.showMissingAreas = &showMissingAreas;
    vnSetDebugBoxes(boxes);
    return true;
}();

} // namespace
