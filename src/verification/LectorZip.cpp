/*
 * Reads a zip archive forward from a source callback, without seeking. siguiente parses each local
 * header; leo delivers the entry's bytes, stored or deflated through zlib, and keeps the CRC and
 * size of what it gave. terminoEntrada checks these against the header or the data descriptor and
 * records the entry in m_leidas. Once siguiente reaches the directory, directorio walks the
 * central and end records and compares them with the recorded entries, so the archive reads the
 * same from its start as from its end. The first error sticks in m_error and stops every later
 * call.
 */
#include "verification/LectorZip.h"

#include <zlib.h>

#include <cstring>

namespace {
constexpr quint32 kLocal = 0x04034b50;
constexpr quint32 kCentral = 0x02014b50;
constexpr quint32 kFin = 0x06054b50;
constexpr quint32 kFin64 = 0x06064b50;
constexpr quint32 kLocalizador64 = 0x07064b50;
constexpr quint32 kDescriptor = 0x08074b50;
// The starting buffer size; lleno grows it when one header needs more.
constexpr qsizetype kBuffer = 1 << 18;
} // namespace

LectorZip::LectorZip(Fuente fuente) : m_fuente(std::move(fuente)), m_z(std::make_unique<z_stream_s>()) {
    m_buffer.resize(kBuffer);
    // zlib expects zalloc, zfree and opaque to be zero (Z_NULL) before inflateInit2, so that it
    // uses its default allocator.
    std::memset(m_z.get(), 0, sizeof(z_stream_s));
}

LectorZip::~LectorZip() {
    // The stream is set up lazily by the first deflated entry, so inflateEnd is called only if
    // that happened.
    if (m_zIniciado) inflateEnd(m_z.get());
}

bool LectorZip::falla(const QString& motivo) {
    // Only the first reason is kept, so later failures it causes do not hide the cause.
    if (m_error.isEmpty()) m_error = motivo;
    m_enEntrada = false;
    return false;
}

// At least n bytes from m_pos on; false when the source ends (or fails) first.
bool LectorZip::lleno(qsizetype n) {
    if (m_fin - m_pos >= n) return true;
    // Unread bytes are moved to the front so the buffer can be refilled. m_base grows by what was
    // dropped, so positions in the archive still follow after the shift.
    if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, static_cast<size_t>(m_fin - m_pos));
        m_fin -= m_pos;
        m_base += static_cast<quint64>(m_pos);
        m_pos = 0;
    }
    // A header longer than the buffer (a long name plus extra field) makes the buffer grow to fit.
    if (m_buffer.size() < n) m_buffer.resize(n);
    while (m_fin < n && !m_agotada) {
        const qint64 r = m_fuente(m_buffer.data() + m_fin, m_buffer.size() - m_fin);
        // A failing source ends reading for good and leaves a general message, unless an error is
        // already set.
        if (r < 0) {
            m_fuenteFallo = true;
            m_agotada = true;
            if (m_error.isEmpty()) m_error = QStringLiteral("No se pudo leer el archivo.");
        } else if (r == 0) {
            m_agotada = true;
        } else {
            m_fin += r;
        }
    }
    return m_fin - m_pos >= n;
}

quint16 LectorZip::u16(qsizetype i) const {
    // Offsets are relative to m_pos and are read little-endian, as zip stores them. Callers must
    // first make the bytes present with lleno.
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.constData() + m_pos + i);
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

quint32 LectorZip::u32(qsizetype i) const {
    return u16(i) | (static_cast<quint32>(u16(i + 2)) << 16);
}

quint64 LectorZip::u64(qsizetype i) const {
    return u32(i) | (static_cast<quint64>(u32(i + 4)) << 32);
}

bool LectorZip::siguiente(Entrada& e) {
    if (!m_error.isEmpty() || m_enDirectorio) return false;
    // An entry not read to its end is drained first, so its CRC and size are still checked and the
    // stream stands at the next header.
    if (m_enEntrada && !salto()) return false;
    if (!lleno(4)) {
        if (m_fuenteFallo) return false;
        // Ending before any entry means the input was not a zip at all; ending after some entries
        // means its directory is missing.
        if (m_entradas == 0) m_noEsZip = true;
        return falla(m_entradas == 0 ? QStringLiteral("No es un archivo zip.")
                                     : QStringLiteral("El archivo está cortado: falta su directorio."));
    }
    const quint32 firma = u32(0);
    // The directory starts here. The signature is not consumed, so directorio reads it again from
    // this position.
    if (firma == kCentral || firma == kFin || firma == kFin64) {
        m_enDirectorio = true;
        return false;
    }
    if (firma != kLocal) {
        if (m_entradas == 0) m_noEsZip = true;
        return falla(m_entradas == 0 ? QStringLiteral("No es un archivo zip.")
                                     : QStringLiteral("La estructura del archivo zip está dañada."));
    }
    if (!lleno(30)) return falla(QStringLiteral("El archivo está cortado en el encabezado de una entrada."));
    // Fixed offsets in the local header: method at 8, CRC at 14, sizes at 18 and 22, name and
    // extra lengths at 26 and 28.
    const quint16 banderas = u16(6);
    Entrada n;
    n.desplazamiento = aqui();
    n.metodo = u16(8);
    n.crc = u32(14);
    n.comprimido = u32(18);
    n.tamanio = u32(22);
    // Flag bit 3 means CRC and sizes follow the data in a descriptor, so the header's values may
    // be zero.
    n.descriptor = (banderas & 0x08) != 0;
    const qsizetype largoNombre = u16(26);
    const qsizetype largoExtra = u16(28);
    if (!lleno(30 + largoNombre + largoExtra))
        return falla(QStringLiteral("El archivo está cortado en el encabezado de una entrada."));
    n.nombre = QByteArray(m_buffer.constData() + m_pos + 30, largoNombre);
    // Sizes that do not fit 32 bits travel in the Zip64 extra field.
    for (qsizetype i = 30 + largoNombre; i + 4 <= 30 + largoNombre + largoExtra;) {
        const quint16 id = u16(i);
        const quint16 largo = u16(i + 2);
        // Each extra block is an id and a length followed by its data. Only fields set to
        // 0xFFFFFFFF are replaced, the uncompressed size first, each only if the block holds 8
        // more bytes.
        if (id == 0x0001) {
            n.zip64 = true;
            qsizetype j = i + 4;
            if (n.tamanio == 0xFFFFFFFFu && j + 8 <= i + 4 + largo) {
                n.tamanio = u64(j);
                j += 8;
            }
            if (n.comprimido == 0xFFFFFFFFu && j + 8 <= i + 4 + largo) n.comprimido = u64(j);
        }
        i += 4 + largo;
    }
    m_pos += 30 + largoNombre + largoExtra;
    // m_inicioDatos marks where the data starts, so terminoEntrada can measure the compressed
    // bytes actually consumed.
    m_inicioDatos = aqui();
    ++m_entradas;
    // Flag bit 0 marks an encrypted entry.
    if (banderas & 0x01) return falla(QStringLiteral("La entrada %1 está cifrada.").arg(QString::fromLatin1(n.nombre)));
    if (n.metodo != 0 && n.metodo != 8)
        return falla(QStringLiteral("La entrada %1 usa un método de compresión que no se puede leer (%2).")
                         .arg(QString::fromLatin1(n.nombre))
                         .arg(n.metodo));
    // A stored entry with a descriptor and no size in its header cannot be read, because nothing
    // tells where its data ends.
    if (n.metodo == 0 && n.descriptor && n.comprimido == 0)
        return falla(QStringLiteral("La entrada %1 no dice su tamaño.").arg(QString::fromLatin1(n.nombre)));
    if (n.metodo == 8) {
        if (!m_zIniciado) {
            // Negative window bits select raw deflate, since zip entries carry no zlib header.
            if (inflateInit2(m_z.get(), -MAX_WBITS) != Z_OK)
                return falla(QStringLiteral("No se pudo preparar la descompresión."));
            m_zIniciado = true;
        } else {
            // One zlib stream serves every entry; inflateReset clears it for the next one.
            inflateReset(m_z.get());
        }
    }
    m_actual = n;
    e = n;
    m_enEntrada = true;
    m_entradaTerminada = false;
    // m_restante counts the bytes left to copy for stored entries; deflated entries end at
    // Z_STREAM_END instead.
    m_restante = n.comprimido;
    m_entregados = 0;
    // crc32 with a null buffer gives the starting CRC value.
    m_crc = static_cast<quint32>(crc32(0L, Z_NULL, 0));
    return true;
}

qint64 LectorZip::leo(char* datos, qint64 n) {
    // Outside an entry: 0 between entries, -1 after an error.
    if (!m_enEntrada) return m_error.isEmpty() ? 0 : -1;
    if (m_entradaTerminada) return 0;
    qint64 dados = 0;
    if (m_actual.metodo == 0) {
        while (dados < n && m_restante > 0) {
            if (m_pos == m_fin && !lleno(1)) {
                falla(m_fuenteFallo ? m_error
                                    : QStringLiteral("El archivo está cortado dentro de la entrada %1.")
                                          .arg(QString::fromLatin1(m_actual.nombre)));
                return -1;
            }
            // Each copy is bounded by the caller's room, the buffered bytes and what is left of
            // the entry. With n=100, 40 buffered and 1000 remaining, it copies 40 and then
            // refills.
            const qint64 k = qMin<qint64>(qMin<qint64>(n - dados, m_fin - m_pos), static_cast<qint64>(m_restante));
            std::memcpy(datos + dados, m_buffer.constData() + m_pos, static_cast<size_t>(k));
            m_pos += k;
            m_restante -= static_cast<quint64>(k);
            dados += k;
        }
        if (m_restante == 0) m_entradaTerminada = true;
    } else {
        z_stream_s& z = *m_z;
        z.next_out = reinterpret_cast<Bytef*>(datos);
        // avail_out is a zlib uInt, so one call hands inflate at most 1 GiB of room.
        z.avail_out = static_cast<uInt>(qMin<qint64>(n, 1 << 30));
        while (z.avail_out > 0) {
            if (m_pos == m_fin && !lleno(1)) {
                falla(m_fuenteFallo ? m_error
                                    : QStringLiteral("El archivo está cortado dentro de la entrada %1.")
                                          .arg(QString::fromLatin1(m_actual.nombre)));
                return -1;
            }
            z.next_in = reinterpret_cast<Bytef*>(m_buffer.data() + m_pos);
            z.avail_in = static_cast<uInt>(m_fin - m_pos);
            const int rc = inflate(&z, Z_NO_FLUSH);
            // Input that inflate did not consume stays buffered for the next call, or for the
            // descriptor read after the end.
            m_pos = m_fin - z.avail_in;
            if (rc == Z_STREAM_END) {
                m_entradaTerminada = true;
                break;
            }
            // Z_BUF_ERROR only means no progress was possible with this input; more is read and
            // the loop goes on.
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                falla(QStringLiteral("Los datos comprimidos de la entrada %1 están rotos.")
                          .arg(QString::fromLatin1(m_actual.nombre)));
                return -1;
            }
        }
        // The output produced is measured by how far next_out moved.
        dados = static_cast<qint64>(z.next_out - reinterpret_cast<Bytef*>(datos));
    }
    m_crc = static_cast<quint32>(crc32(m_crc, reinterpret_cast<const Bytef*>(datos), static_cast<uInt>(dados)));
    m_entregados += static_cast<quint64>(dados);
    // If the end check fails after bytes were produced, those bytes are still returned. The next
    // call returns -1, because falla cleared m_enEntrada and m_error is set.
    if (m_entradaTerminada && !terminoEntrada()) return dados > 0 ? dados : -1;
    return dados;
}

// The entry's end: CRC and size against its header or the descriptor that follows the data.
bool LectorZip::terminoEntrada() {
    const QString nombre = QString::fromLatin1(m_actual.nombre);
    quint32 crc = m_actual.crc;
    quint64 tamanio = m_actual.tamanio;
    const quint64 comprimido = aqui() - m_inicioDatos;
    if (m_actual.descriptor) {
        if (!lleno(4)) return falla(QStringLiteral("El archivo está cortado al final de la entrada %1.").arg(nombre));
        // The descriptor's signature is optional: when the first four bytes are not kDescriptor,
        // they are taken as the CRC. Zip64 entries have 8-byte sizes, others 4; only the
        // uncompressed size is compared.
        const qsizetype firma = u32(0) == kDescriptor ? 4 : 0;
        const qsizetype largo = firma + 4 + (m_actual.zip64 ? 16 : 8);
        if (!lleno(largo))
            return falla(QStringLiteral("El archivo está cortado al final de la entrada %1.").arg(nombre));
        crc = u32(firma);
        tamanio = m_actual.zip64 ? u64(firma + 12) : u32(firma + 8);
        m_pos += largo;
    }
    if (crc != m_crc)
        return falla(
            QStringLiteral("Los datos de la entrada %1 no coinciden con su código de control (CRC).").arg(nombre));
    if (tamanio != m_entregados)
        return falla(QStringLiteral("La entrada %1 no tiene el tamaño que declara.").arg(nombre));
    // An entry is recorded only after its checks pass, and with the compressed length measured
    // from the stream rather than from the header, for directorio to compare.
    m_leidas.append({m_actual.nombre, m_actual.desplazamiento, m_actual.metodo, m_crc, comprimido, m_entregados});
    return true;
}

bool LectorZip::salto() {
    QByteArray basura(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 r = leo(basura.data(), basura.size());
        if (r < 0) return false;
        if (r == 0) break;
    }
    m_enEntrada = false;
    // False when the entry's end check failed even though reading reached its end.
    return m_error.isEmpty();
}

bool LectorZip::directorio(QList<QByteArray>& nombres) {
    nombres.clear();
    if (!m_enDirectorio || !m_error.isEmpty()) return false;
    const QString roto = QStringLiteral("El directorio del archivo zip está roto.");
    // inicio, taken at the first central record, is compared below with the place the end record
    // gives the directory.
    const quint64 inicio = aqui();
    quint64 finDirectorio = inicio;
    // What the end records say of the directory: entries, size, place.
    quint64 total = 0, tamanio = 0, desde = 0;
    bool hay64 = false;
    for (;;) {
        if (!lleno(4)) return falla(QStringLiteral("El archivo está cortado: falta el final de su directorio."));
        const quint32 firma = u32(0);
        if (firma == kCentral) {
            if (!lleno(46)) return falla(roto);
            const qsizetype largoNombre = u16(28);
            const qsizetype largo = 46 + largoNombre + u16(30) + u16(32);
            if (!lleno(largo)) return falla(roto);
            const QByteArray nombre(m_buffer.constData() + m_pos + 46, largoNombre);
            const int metodo = u16(10);
            const quint32 crc = u32(16);
            quint64 comprimido = u32(20);
            quint64 tam = u32(24);
            quint64 local = u32(42);
            // Values that do not fit 32 bits travel in the Zip64 extra field, in this order.
            for (qsizetype i = 46 + largoNombre; i + 4 <= 46 + largoNombre + u16(30);) {
                const quint16 id = u16(i);
                const quint16 l = u16(i + 2);
                if (id == 0x0001) {
                    qsizetype j = i + 4;
                    // Here the Zip64 block holds uncompressed size, compressed size and local
                    // offset, in that order. Each is present only when its 32-bit field is
                    // 0xFFFFFFFF, and fin keeps the reads inside both the block and the extra
                    // field.
                    const qsizetype fin = qMin<qsizetype>(j + l, 46 + largoNombre + u16(30));
                    for (quint64* v : {&tam, &comprimido, &local})
                        if (*v == 0xFFFFFFFFu && j + 8 <= fin) {
                            *v = u64(j);
                            j += 8;
                        }
                }
                i += 4 + l;
            }
            // Central records are matched by position: the i-th one must name, place and describe
            // the i-th entry read.
            const qsizetype i = nombres.size();
            nombres.append(nombre);
            if (i < m_leidas.size()) {
                const Leida& e = m_leidas.at(i);
                const QString n = QString::fromLatin1(e.nombre);
                if (nombre != e.nombre)
                    return falla(QStringLiteral("El directorio del archivo zip nombra %1 donde está la entrada %2.")
                                     .arg(QString::fromLatin1(nombre), n));
                if (local != e.desplazamiento)
                    return falla(QStringLiteral("El directorio del archivo zip ubica la entrada %1 en el byte %2 y "
                                                "está en el byte %3: quien lea el archivo por su directorio leería "
                                                "otros datos.")
                                     .arg(n)
                                     .arg(local)
                                     .arg(e.desplazamiento));
                QStringList distinto;
                if (metodo != e.metodo) distinto << QStringLiteral("método de compresión");
                if (crc != e.crc) distinto << QStringLiteral("código de control (CRC)");
                if (comprimido != e.comprimido) distinto << QStringLiteral("tamaño comprimido");
                if (tam != e.tamanio) distinto << QStringLiteral("tamaño");
                if (!distinto.isEmpty())
                    return falla(QStringLiteral("El directorio del archivo zip no dice de la entrada %1 lo que la "
                                                "entrada misma: %2.")
                                     .arg(n, distinto.join(QStringLiteral(", "))));
            }
            m_pos += largo;
            // finDirectorio ends after the last central record, so finDirectorio - inicio is the
            // directory's size.
            finDirectorio = aqui();
        } else if (firma == kFin64) {
            if (!lleno(56)) return falla(roto);
            // The Zip64 end record's size field leaves out its first 12 bytes. A total below the
            // fixed 56 bytes or above 1 MiB is refused before it is buffered.
            const quint64 largo = 12 + u64(4);
            if (largo < 56 || largo > (1u << 20) || !lleno(static_cast<qsizetype>(largo))) return falla(roto);
            hay64 = true;
            total = u64(32);
            tamanio = u64(40);
            desde = u64(48);
            m_pos += static_cast<qsizetype>(largo);
        } else if (firma == kLocalizador64) {
            if (!lleno(20)) return falla(roto);
            // The Zip64 locator is skipped without checking its contents.
            m_pos += 20;
        } else if (firma == kFin) {
            if (!lleno(22)) return falla(roto);
            const qsizetype largoComentario = u16(20);
            const qsizetype largo = 22 + largoComentario;
            if (!lleno(largo)) return falla(roto);
            // A field at its maximum defers to the Zip64 end record; some writers put it there with no such
            // record, and then it says nothing.
            bool dice[3] = {true, true, true};
            auto leoCampo = [&](quint64& v, quint64 leido, quint64 maximo, bool& d) {
                if (leido != maximo)
                    v = leido;
                else if (!hay64)
                    d = false;
            };
            // A classic end record with count 0xFFFF and no Zip64 record before it leaves dice[0]
            // false, so the entry count is not checked.
            leoCampo(total, u16(10), 0xFFFF, dice[0]);
            leoCampo(tamanio, u32(12), 0xFFFFFFFFu, dice[1]);
            leoCampo(desde, u32(16), 0xFFFFFFFFu, dice[2]);
            const QByteArrayView comentario(m_buffer.constData() + m_pos + 22, largoComentario);
            m_pos += largo;
            if (dice[0] && total != static_cast<quint64>(nombres.size()))
                return falla(QStringLiteral("El final del directorio del archivo zip no cuenta sus entradas."));
            // This runs even when the count field says nothing, so the directory must list exactly
            // the entries that were read.
            if (nombres.size() != m_leidas.size())
                return falla(QStringLiteral("El directorio del archivo zip no coincide con sus entradas."));
            if ((dice[2] && desde != inicio) || (dice[1] && tamanio != finDirectorio - inicio))
                return falla(QStringLiteral("El final del archivo zip no ubica su directorio donde está: quien lea "
                                            "el archivo por su final leería otro directorio."));
            // A reader looks for the end record from the end backwards: one hidden in the comment would be
            // found first.
            if (comentario.indexOf(QByteArrayView("PK\x05\x06")) >= 0 ||
                comentario.indexOf(QByteArrayView("PK\x06\x06")) >= 0 ||
                comentario.indexOf(QByteArrayView("PK\x01\x02")) >= 0)
                return falla(QStringLiteral("El comentario del archivo zip lleva partes de otro directorio: quien "
                                            "lea el archivo por su final podría leer otro."));
            // Any byte after the end record and its comment is refused; lleno(1) succeeding means
            // more data exists.
            if (lleno(1)) return falla(QStringLiteral("Hay datos después del final del archivo zip."));
            return true;
        } else {
            return falla(roto);
        }
    }
}
