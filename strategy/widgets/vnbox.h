#pragma once
// One row of views in the display manager, laid out from left to right. The
// row only lists its views; the manager owns and deletes them.
#include <QList>
#include <QWidget>

class QHBoxLayout;
class VornaBigDisplayBase;

class VnBox : public QWidget
{
public:
    explicit VnBox(QWidget* manager);
    ~VnBox() override;

    // Puts the view at that position; a view already in the row is moved.
    void insert(unsigned int index, VornaBigDisplayBase* display);
    // Takes the view out of the row without deleting it.
    void remove(VornaBigDisplayBase* display);
    void recreateLayout();

    const QList<VornaBigDisplayBase*>& displays() const { return mDisplays; }
    bool contains(VornaBigDisplayBase* display) const { return mDisplays.contains(display); }
    int indexOf(VornaBigDisplayBase* display) const { return mDisplays.indexOf(display); }
    int count() const { return mDisplays.count(); }

private:
    QList<VornaBigDisplayBase*> mDisplays;
    QHBoxLayout* mLayout = nullptr;
};
