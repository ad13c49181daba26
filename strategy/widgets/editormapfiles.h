#pragma once
// The editor's map commands on the game object's current playfield: saving
// it under a new name, its description, the height map as a grey image and
// the texture weights as images. Each command asks its own questions through
// the prompt layer and reports failures in a box with the given parent.
#include <QString>

class QWidget;

class EditorMapFiles
{
public:
    // The name a playfield is saved under: a name without any extension gets
    // ".vpf", any other name is kept as chosen.
    static QString playFieldFileName(const QString& chosen);

    // True only when a package was written.
    static bool savePlayFieldAs(QWidget* parent);
    static void editMapDescription(QWidget* parent);
    // True only when the map's heights were replaced.
    static bool importHeightMap(QWidget* parent);
    // True only when an image file was written.
    static bool exportHeightMap(QWidget* parent);
    static void importTexMap(QWidget* parent);
    static bool exportTexMap(QWidget* parent);

private:
    static bool saveImage(QWidget* parent, const QByteArray& bytes, const QString& fileName, const QString& invalid);
};
