/*
 * Feeds a picture's rows one at a time into the core's running average, then converts the finished
 * average into a QImage.
 */
#include "platform/pictures/area_average.h"

#include "platform/pictures/core_bridge.h"

namespace platform::pictures {

QImage AreaAverage::result() {
    return fromCore(average_.result());
}

QImage areaAverage(PictureRows& rows, QSize size, std::optional<quint32> maskColor) {
    AreaAverage average(rows.fullSize(), rows.scale(), size, maskColor);
    int y = 0;
    while (const QRgb* row = rows.next(y))
        average.add(y, row);
    return average.result();
}

} // namespace platform::pictures
