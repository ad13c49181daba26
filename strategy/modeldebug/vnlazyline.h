#pragma once
// A list line whose texts are made when something first asks for them: the
// view painting or sizing it, a sort by one of its columns, a caller reading
// text(). A mesh of 65,535 faces fills a list with as many lines, of which a
// few dozen are ever in view; making every text up front cost many times
// what reading the whole file does. Column 0 holds the line's index text,
// given at once, so the lines sort by it without making the others.
#include <QTreeWidgetItem>

#include <memory>

class VnLazyLine : public QTreeWidgetItem
{
public:
    VnLazyLine(const QString& indexText, int columns);
    ~VnLazyLine() override;

    // A text set on the line wins over the one it makes.
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    // QTreeWidgetItem's order; by the index column it compares a packed
    // copy of the two texts rather than copies of them.
    bool operator<(const QTreeWidgetItem& other) const override;

    // Puts lines not yet in a view in the order that view sorts them in
    // when they are its index lines in its index order; lines in that order
    // are inserted and sorted at a fraction of the cost. Other orders are
    // left to the view.
    static void sortLines(QList<QTreeWidgetItem*>* lines, const QTreeWidget* view);

protected:
    // Fills texts[1] to texts[columns - 1]; a column left null has no text,
    // like a column of a line whose text was never set.
    virtual void makeTexts(QString* texts) const = 0;

private:
    QString mIndexText;
    // The index text's characters, big-endian: compared as numbers they
    // order as the texts do (a text that starts another sorts first).
    quint64 mKey = 0;
    bool mHasKey = false;
    int mColumns;
    mutable std::unique_ptr<QString[]> mTexts;
};
