#pragma once
// The metafile player: placeable Windows metafiles replayed on a QPainter.

#include "platform/pictures/picture.h"

#include <QByteArray>
#include <QSize>

namespace platform::pictures {

// True when the bytes start with the placeable-metafile key and its header checksum is right.
bool isPlaceableMetafile(const QByteArray& bytes);

// The size the metafile is played at, from its placeable header alone; 481 when it is no placeable metafile
// or its size is beyond the limits.
QSize metafileSize(const QByteArray& head);

// Plays the metafile into a picture of kind Metafile at its natural size (the placeable header's
// bounding box at 96 pixels per inch). The image is ARGB32 and transparent wherever the records drew
// nothing, so the picture shows on whatever back colour it is drawn on. Throws PlatformError 481 for
// bytes that are not a placeable metafile, and for a damaged or truncated one.
Picture loadMetafile(const QByteArray& bytes);

} // namespace platform::pictures
