#pragma once

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

namespace sim {

/// What a simulated camera shows: power, position, zoom, rail, light, presets, automatic mode.
struct CameraSimState
{
    struct Position
    {
        int pan = 0;
        int tilt = 0;
        int zoom = 1;
        int rail = 50;
        bool operator==(const Position &) const = default;
    };

    QString title;
    QString type;
    QString serverId;
    int cameraNumber = 1;
    bool power = false;
    Position position;
    int railDirection = 0; // -1 backward, 0 stopped, +1 forward
    QString movement; // the held movement the camera is in, "" when none
    bool light = false;
    bool autoMode = false;
    QMap<int, Position> presets;
    int lastRecalledPreset = -1;
    int lastStoredPreset = -1;
    QString lastCommand;
    int commandCount = 0;

    QJsonObject toJson() const;
    /// The lines written over the camera's picture.
    QString overlayText() const;
};

/// One camera behind a server; commands move it, and the rail travels while driven.
class SimulatedCamera : public QObject
{
    Q_OBJECT

public:
    SimulatedCamera(QString title, QString type, QString serverId, int cameraNumber,
        bool alwaysPowered, QObject *parent = nullptr);

    const CameraSimState &state() const { return m_state; }
    /// Applies a decoded command; returns why it had no effect, or "" when it took effect.
    QString apply(const QString &command, int argument = 0);
    void setLight(bool on);
    void powerOff();
    /// The server I/O port that drives this camera's light, or -1 (depends on type and server).
    int lightPort(const QString &serverProductNumber) const;

Q_SIGNALS:
    void changed();

private:
    struct Command;
    static const QHash<QString, Command> &commands();
    void switchOff();
    void railStep();

    CameraSimState m_state;
    bool m_alwaysPowered;
    QTimer m_railTimer;
};

} // namespace sim
