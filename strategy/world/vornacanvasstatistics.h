#pragma once
// Counts of the canvas: advanced items per work group in the last advance
// call, and items per kind on demand.
#include <QMap>

class VornaCanvas;

class VornaCanvasStatistics
{
public:
    explicit VornaCanvasStatistics(VornaCanvas* canvas);
    ~VornaCanvasStatistics();
    VornaCanvasStatistics(const VornaCanvasStatistics&) = delete;
    VornaCanvasStatistics& operator=(const VornaCanvasStatistics&) = delete;

    const QMap<int, int>& workCounts() const;
    void resetWorkCounts();
    void increaseWorkCount(int key, int by = 1);
    void updateItemCounts();
    int itemCount(int kind);

    unsigned int mapWidth() const;
    unsigned int mapHeight() const;
    unsigned int allItemsCount() const;
    unsigned int animationsCount() const;
    unsigned int particleSystemsCount() const;

private:
    struct Counts {
        QMap<int, int> workCounts;
        QMap<int, int> itemCounts;
    };
    Counts* d;
    VornaCanvas* mCanvas;
};
