#pragma once

#include <QString>

#include <memory>

class QIODevice;
class QTemporaryFile;

// The result log of an import. A usual log stays in memory. The log of a wrong file (every concept of a
// million lines logged) runs to gigabytes: past `limite` characters the log goes on in a temporary file
// as it grows, and the memory keeps only its first part and its last lines, all the screen shows.
class LogImportacion {
public:
    explicit LogImportacion(qsizetype limite = 4 * 1024 * 1024);
    ~LogImportacion();
    LogImportacion(const LogImportacion&) = delete;
    LogImportacion& operator=(const LogImportacion&) = delete;

    void agrego(const QString& texto);
    // Before everything logged so far (the date header of a result).
    void antepongo(const QString& texto);
    void limpio();
    bool vacio() const;
    bool enArchivo() const { return m_archivo != nullptr; }

    // The whole log (read back from its file when it is there).
    QString texto() const;
    // The whole log in UTF-8, as it is saved; false when the device refused to write.
    bool escriboUtf8(QIODevice& destino) const;
    // The log as the screen shows it, with LF line ends: a log of more than `maxLineas` lines shows its
    // first lines and its last ones (the closing blocks) with a line in between that tells how many are
    // left out.
    QString visible(int maxLineas) const;
    static QString visible(const QString& log, int maxLineas);

private:
    void paso();

    qsizetype m_limite;
    QString m_antes;   // what was put before the rest
    QString m_memoria; // the log after `m_antes`; once in the file, its first part
    QString m_cola;    // once in the file: its last lines
    qsizetype m_saltos = 0;
    bool m_fallo = false;                      // a write to the file failed
    std::unique_ptr<QTemporaryFile> m_archivo; // the log after `m_antes`, in UTF-8
};
