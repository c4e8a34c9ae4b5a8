#pragma once
// An installer whose slots already hold prepared images and their keys, as the image-sizing step
// leaves them, for the windows that follow it.

#include "tests/programs/program_fixture.h"

#include <QColor>
#include <QImage>
#include <QSize>

namespace programs_test {

class InstallationTest : public InstallerTest {
protected:
    void SetUp() override { start(); }

    // Slot n's prepared image C:\VASTO\SLOTn.VTI of that size and its title "Tile n".
    void prepareSlot(int n, QSize size = {40, 30}) {
        const QString path = QString("C:\\VASTO\\SLOT%1.VTI").arg(n);
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(n * 70, 200, 220));
        makeBitmap(path, img);
        setSlot(QString("Image%1").arg(n), path);
        setSlot(QString("Tit%1").arg(n), QString("Tile %1").arg(n));
    }
    // ... and its title-strip colours, as the label-colour step writes them.
    void prepareSlotWithColours(int n, QSize size = {40, 30}, int type = 16777215, int back = 255) {
        prepareSlot(n, size);
        setSlot(QString("IFC%1").arg(n), QString::number(type));
        setSlot(QString("IBC%1").arg(n), QString::number(back));
    }

    // A normal installation of `count` slots, as "Proceed" starts it.
    void normalInstallation(int count) {
        app->slotCount = qint16(count);
        app->currentSlot = 1;
        app->singleSlotCode = 0;
        app->singleSlot = 0;
    }
    // Single-slot mode for slot n, as "Make more Icons" starts it.
    void singleSlotMode(int n) {
        app->slotCount = qint16(n);
        app->currentSlot = qint16(n);
        app->singleSlotCode = qint16(10 * n);
        app->singleSlot = qint16(n);
    }
};

} // namespace programs_test
