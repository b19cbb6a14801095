// Times the archive checker against the plain baseline: `unzip -p` inflating the same archive (the inner
// archive out of the outer one, then the records out of the inner one). Prints the ratio and the
// checker's peak memory.
// Usage: bench_verificacion ARCHIVO.zip [rounds]   (bench_generacion N 1 CARPETA leaves such an archive)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
struct Corrida {
    double segundos = 0;
    long memoriaKb = 0;
    int estado = -1;
};

// Runs a command line through the shell; wall time and the peak memory of what it ran.
Corrida corro(const QString& linea) {
    const QByteArray l = linea.toLocal8Bit();
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", l.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Corrida c;
    int status = 0;
    rusage uso{};
    wait4(pid, &status, 0, &uso);
    c.segundos = t.elapsed() / 1000.0;
    c.memoriaKb = uso.ru_maxrss;
    c.estado = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

QString citado(const QString& s) {
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::printf("Uso: bench_verificacion ARCHIVO.zip [rondas]\n");
        return 2;
    }
    const QString archivo = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int rondas = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    QTemporaryDir t;
    const QString interior = t.filePath(QStringLiteral("DJTOLV2.zip"));
    const QString extraigo = QStringLiteral("unzip -p %1 DJTOLV2.zip > %2").arg(citado(archivo), citado(interior));
    const QString inflo = QStringLiteral("unzip -p %1 > /dev/null").arg(citado(interior));
    const QString verifico = QStringLiteral("%1 verificar %2 > %3")
                                 .arg(citado(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli")), citado(archivo),
                                      citado(t.filePath(QStringLiteral("salida.txt"))));
    // The file in the page cache for every run alike.
    corro(QStringLiteral("cat %1 > /dev/null").arg(citado(archivo)));
    std::printf("Archivo: %s (%.1f MB)\n", qPrintable(QFileInfo(archivo).fileName()),
                QFileInfo(archivo).size() / 1048576.0);
    std::printf("%-6s %12s %12s %12s %12s %8s\n", "ronda", "unzip ext s", "unzip inf s", "unzip s", "verificar s",
                "razón");
    double mejorBase = 1e99, mejorVerif = 1e99;
    long memoria = 0;
    int estado = -1;
    for (int r = 1; r <= rondas; ++r) {
        const Corrida a = corro(extraigo);
        const Corrida b = corro(inflo);
        if (a.estado != 0 || b.estado != 0) {
            std::printf("unzip falló (%d, %d)\n", a.estado, b.estado);
            return 1;
        }
        const Corrida v = corro(verifico);
        estado = v.estado;
        const double base = a.segundos + b.segundos;
        mejorBase = std::min(mejorBase, base);
        mejorVerif = std::min(mejorVerif, v.segundos);
        memoria = std::max(memoria, v.memoriaKb);
        std::printf("%-6d %12.2f %12.2f %12.2f %12.2f %8.2f\n", r, a.segundos, b.segundos, base, v.segundos,
                    v.segundos / base);
    }
    QFile salida(t.filePath(QStringLiteral("salida.txt")));
    salida.open(QIODevice::ReadOnly);
    std::printf("Mejor de %d: unzip -p %.2f s, verificar %.2f s, razón %.2f (meta: 1,50 o menos)\n", rondas, mejorBase,
                mejorVerif, mejorVerif / mejorBase);
    std::printf("Memoria residente máxima de verificar: %ld kB; estado %d; última línea:\n%s", memoria, estado,
                salida.readAll().right(400).constData());
    return 0;
}
