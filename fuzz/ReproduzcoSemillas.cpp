// Feeds every file of the given folders, one input each, through a fuzz target's own entry functions, so
// the seeds and every finding kept among them run in the normal build and its tests (no libFuzzer
// needed). A crash or a sanitizer report fails the run; an input the target throws out is no failure.
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Uso: %s CARPETA [CARPETA …]\n", argv[0]);
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    int archivos = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir carpeta(QString::fromLocal8Bit(argv[i]));
        if (!carpeta.exists()) {
            std::fprintf(stderr, "No existe la carpeta %s\n", argv[i]);
            return 1;
        }
        for (const QString& nombre : carpeta.entryList(QDir::Files, QDir::Name)) {
            QFile f(carpeta.filePath(nombre));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "No se puede leer %s\n", qPrintable(f.fileName()));
                return 1;
            }
            const QByteArray datos = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(datos.constData()),
                                   static_cast<size_t>(datos.size()));
            ++archivos;
        }
    }
    std::printf("%d semillas sin fallas\n", archivos);
    return archivos > 0 ? 0 : 1;
}
