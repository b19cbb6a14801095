#pragma once

#include <QString>
#include <QVariant>

// The welcome message kept in the first row of MsgConfig (reference database). A table without rows
// counts as switched off. Reading fails with DbError when the table cannot be read. An installed reference
// database is shared and only read: there each user's switch is kept in his own tolv2.ini.
class CMsgIni {
public:
    CMsgIni();

    QString NombreAplicativo() const { return m_nombre; }
    void setNombreAplicativo(const QString& nombre) { m_nombre = nombre; }
    QString Mensaje() const { return m_mensaje; }
    void setMensaje(const QString& mensaje) { m_mensaje = mensaje; }
    bool Activo() const { return m_activo; }
    void setActivo(bool activo) { m_activo = activo; }

    // Switches the welcome screen off for the following starts.
    void NoMostrarMas();
    // Stores the switch for the following starts (the menu's check mark); DbError when it cannot be stored.
    static void guardoActivo(bool activo);

private:
    QVariant m_fila; // rowid of the first row; null when the table is empty
    QString m_nombre;
    QString m_mensaje;
    bool m_activo = false;
};
