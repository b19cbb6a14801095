#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QTemporaryFile;

// Fingerprints of the staged lines, to learn whether two are equal, with memory that does not grow with
// the file: past one run of values they go to a temporary file, run after run, and the end sorts each run
// and merges them all.
class HuellasEnTramos {
public:
    explicit HuellasEnTramos(size_t tramo = size_t(1) << 20);
    ~HuellasEnTramos();
    HuellasEnTramos(const HuellasEnTramos&) = delete;
    HuellasEnTramos& operator=(const HuellasEnTramos&) = delete;

    void agrego(quint64 huella) {
        m_actual.push_back(huella);
        if (m_actual.size() >= m_tramo) vuelco();
    }
    // Whether some value was put in twice (also true when the temporary file failed: the caller then
    // looks at the lines themselves). `cedo` is called about every 16,384 steps. Empties the set.
    bool hayRepetidas(const std::function<void()>& cedo);

private:
    void vuelco();
    bool leo(qint64 desde, quint64* destino, qint64 cuantos);
    bool escribo(qint64 desde, const quint64* origen, qint64 cuantos);

    size_t m_tramo;
    std::vector<quint64> m_actual;
    std::unique_ptr<QTemporaryFile> m_archivo;
    std::vector<qint64> m_tramos; // values in each run written, in file order
    bool m_fallo = false;
};
