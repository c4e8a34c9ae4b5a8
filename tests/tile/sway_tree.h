#pragma once
// What sway made of the windows, as `swaymsg -t get_tree` tells it from outside.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace sway_tree {

struct Window {
    QString name;
    qint64 pid = 0;
    qint64 xWindow = 0; // 0 for a Wayland client
    QRect pixels;       // where its own pixels show
    QRect outer;        // with the border and title bar sway draws around them
    bool floating = false, sticky = false, focused = false;
};

inline QRect rectOf(const QJsonValue& value) {
    const QJsonObject r = value.toObject();
    return {r.value(u"x").toInt(), r.value(u"y").toInt(), r.value(u"width").toInt(),
            r.value(u"height").toInt()};
}

// Every window that sway shows, in the tree's order; none when swaymsg cannot tell.
inline std::vector<Window> windows() {
    QProcess p;
    p.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
    p.waitForFinished(30000);
    std::vector<Window> out;
    std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
        if (node.contains(u"shell")) { // a view: a client's window
            Window w;
            w.name = node.value(u"name").toString();
            w.pid = qint64(node.value(u"pid").toDouble());
            w.xWindow = qint64(node.value(u"window").toDouble());
            w.outer = rectOf(node.value(u"rect"));
            // The window's rectangle is relative to the container's.
            w.pixels = rectOf(node.value(u"window_rect")).translated(w.outer.topLeft());
            w.floating = node.value(u"type").toString() == u"floating_con";
            w.sticky = node.value(u"sticky").toBool();
            w.focused = node.value(u"focused").toBool();
            out.push_back(w);
        }
        for (const char* children : {"nodes", "floating_nodes"})
            for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
                walk(child.toObject());
    };
    walk(QJsonDocument::fromJson(p.readAllStandardOutput()).object());
    return out;
}

// The first window shown that is the one wanted.
inline std::optional<Window> find(const std::function<bool(const Window&)>& wanted) {
    for (const Window& w : windows())
        if (wanted(w)) return w;
    return std::nullopt;
}

} // namespace sway_tree
