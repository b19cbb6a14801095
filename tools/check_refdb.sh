#!/usr/bin/env bash
# Checks a built reference database (Sistema.db): the tables the program
# attaches or reads are there, the geography matches its sources, the codes
# fit the fields that carry them and the generated tables are complete.
#
#   tools/check_refdb.sh <Sistema.db>
#
# Prints one line per fault and exits 1 when there is any.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "uso: $0 <Sistema.db>" >&2
    exit 2
fi
db=$1
[ -f "$db" ] || { echo "check_refdb: no existe $db" >&2; exit 1; }

# The other checks query every table, so a missing one is reported first.
missing=$(sqlite3 -bail -batch -readonly -init /dev/null "$db" <<'SQL'
-- Every table exists (names compare without regard to case, as the program
-- looks them up).
WITH expected (name) AS (VALUES
    ('CategIva'), ('TipoPresentacion'), ('TipoDocumento'), ('TipoCargaDoc'), ('TipoServicio'),
    ('DocumentoFirmante'), ('UnidadMedida'), ('Facturacion'), ('Importacion'), ('Periodo'),
    ('TipoConexion'), ('TipoDDJJ'), ('TipoDomicilio'), ('Vencimientos'), ('Provincias'),
    ('Partido'), ('CPostales'), ('cpostal_lnk_Provincia'), ('CPostal_lnk_Pdos'), ('TipoPrestacion'),
    ('tipoMulta'), ('codBarras'), ('MsgConfig'), ('Localidad'))
SELECT 'falta la tabla ' || name FROM expected
WHERE lower(name) NOT IN (SELECT lower(name) FROM sqlite_schema WHERE type = 'table');
SQL
)
if [ -n "$missing" ]; then
    printf '%s\n' "$missing" >&2
    exit 1
fi

faults=$(sqlite3 -bail -batch -readonly -init /dev/null "$db" <<'SQL'
SELECT 'integrity_check: ' || integrity_check FROM pragma_integrity_check WHERE integrity_check <> 'ok';
SELECT 'clave foránea rota en ' || "table" || ' fila ' || rowid || ' hacia ' || parent
FROM pragma_foreign_key_check;

-- Geography, against the counts of the source files.
WITH counts (tabla, esperadas, filas) AS (VALUES
    ('Provincias', 24, (SELECT count(*) FROM Provincias)),
    ('CPostales', 2354, (SELECT count(*) FROM CPostales)),
    ('cpostal_lnk_Provincia', 2455, (SELECT count(*) FROM cpostal_lnk_Provincia)),
    ('Localidad', 23213, (SELECT count(*) FROM Localidad)))
SELECT tabla || ': ' || filas || ' filas, se esperaban ' || esperadas FROM counts WHERE filas <> esperadas;
WITH v (c, n) AS (VALUES (1, 'Ciudad Autónoma de Buenos Aires'), (2, 'Buenos Aires'), (24, 'Tierra del Fuego'))
SELECT 'Provincias: el código ' || c || ' debe ser ' || n FROM v
WHERE n IS NOT (SELECT Provincia FROM Provincias WHERE codigo = c);
SELECT 'Provincias: ' || Provincia || ' no tiene códigos postales' FROM Provincias
WHERE codigo NOT IN (SELECT Id_Provincia FROM cpostal_lnk_Provincia);
SELECT 'CPostales: ' || n_CPostal || ' no pertenece a ninguna provincia' FROM CPostales
WHERE n_CPostal NOT IN (SELECT Id_CPostal FROM cpostal_lnk_Provincia);
-- The import maps district codes 1, 2 and 3 only; addresses store 0, 555, 999.
SELECT 'Partido: los códigos deben ser 1 (0), 2 (555) y 3 (999)'
WHERE (SELECT group_concat(idPartido || ':' || n_Partido, ' ') FROM (SELECT * FROM Partido ORDER BY idPartido))
      IS NOT '1:0 2:555 3:999';
SELECT 'Provincias: ' || Provincia || ' lleva el partido ' || ifnull(partido, 'nulo')
FROM Provincias WHERE partido IS NOT CASE codigo WHEN 1 THEN 1 WHEN 2 THEN 2 ELSE 3 END;

-- Codes the program names.
SELECT 'TipoServicio distinto de 1 Energia .. 6 Telefonia Movil'
WHERE (SELECT group_concat(IdTipoServ || '=' || descrip, ';') FROM (SELECT * FROM TipoServicio ORDER BY IdTipoServ))
      IS NOT '1=Energia;2=Agua;3=Gas;4=Telefonia por Red;5=TV;6=Telefonia Movil';
SELECT 'TipoDDJJ debe tener exactamente los códigos 1, 2 y 3'
WHERE (SELECT group_concat(IdTipoDJ) FROM (SELECT IdTipoDJ FROM TipoDDJJ ORDER BY 1)) IS NOT '1,2,3';
SELECT 'tipoMulta debe tener exactamente los códigos 1, 2 y 3'
WHERE (SELECT group_concat(codigo) FROM (SELECT codigo FROM tipoMulta ORDER BY 1)) IS NOT '1,2,3';
SELECT 'TipoPresentacion: falta el tipo 5 (cuatrimestral)' WHERE NOT EXISTS (SELECT 1 FROM TipoPresentacion WHERE IdPresentacion = 5);
SELECT 'TipoPresentacion ' || IdPresentacion || ': sin DescripBreve' FROM TipoPresentacion WHERE ifnull(DescripBreve, '') = '';
WITH v (k) AS (VALUES (1), (2))
SELECT 'TipoDocumento: falta la clase ' || k FROM v
WHERE NOT EXISTS (SELECT 1 FROM TipoDocumento WHERE IdTipoClaveDoc = k);
-- The import accepts any code up to the largest one, so codes must have no gaps.
WITH codes (tabla, grupo, n, maximo) AS (
    SELECT 'CategIva', '', count(*), max(idCategIva) FROM CategIva
    UNION ALL SELECT 'TipoPrestacion', '', count(*), max(idtipoprestacion) FROM TipoPrestacion
    UNION ALL SELECT 'Facturacion', '', count(*), max(idfacturacion) FROM Facturacion
    UNION ALL SELECT 'TipoConexion', '', count(*), max(idtipo) FROM TipoConexion
    UNION ALL SELECT 'Partido', '', count(*), max(idPartido) FROM Partido
    UNION ALL SELECT 'Provincias', '', count(*), max(codigo) FROM Provincias
    UNION ALL SELECT 'TipoDocumento', ' clase ' || IdTipoClaveDoc, count(*), max(idTipoDocumento)
              FROM TipoDocumento GROUP BY IdTipoClaveDoc
    UNION ALL SELECT 'UnidadMedida', ' servicio ' || IdTiposerv, count(*), max(idtipomedida)
              FROM UnidadMedida GROUP BY IdTiposerv)
SELECT tabla || grupo || ': los códigos deben ir de 1 a ' || n || ' sin huecos' FROM codes WHERE maximo <> n;
WITH v (s) AS (VALUES (1), (2), (3))
SELECT 'UnidadMedida: el servicio ' || s || ' no tiene unidades' FROM v
WHERE NOT EXISTS (SELECT 1 FROM UnidadMedida WHERE IdTiposerv = s);
SELECT 'UnidadMedida: el servicio ' || IdTiposerv || ' no declara cantidad' FROM UnidadMedida WHERE IdTiposerv NOT IN (1, 2, 3);

-- Signer documents: 5, 6 and 7 are typed in the CUIT field.
SELECT 'DocumentoFirmante ' || idTipoDocumento || ': controlCUIT debe ser ' || iif(idTipoDocumento IN (5, 6, 7), -1, 0)
FROM DocumentoFirmante WHERE controlCUIT IS NOT iif(idTipoDocumento IN (5, 6, 7), -1, 0);
WITH v (d) AS (VALUES ('DNI'), ('LE'), ('LC'), ('CI'), ('Pasaporte'), ('CUIT'))
SELECT 'DocumentoFirmante: falta ' || d FROM v
WHERE d NOT IN (SELECT descrip FROM DocumentoFirmante);

-- Periods and due dates: every period of every type, 2006 to 2035.
SELECT 'TipoPresentacion ' || t.IdPresentacion || ': sus períodos no reparten el año en partes iguales'
FROM TipoPresentacion t LEFT JOIN (SELECT idPresentacion, count(*) AS n, max(IdPeriodo) AS m FROM Periodo GROUP BY 1) p
     ON p.idPresentacion = t.IdPresentacion
WHERE p.n IS NULL OR 12 % p.n <> 0 OR p.m <> p.n;
WITH RECURSIVE anios (a) AS (SELECT 2006 UNION ALL SELECT a + 1 FROM anios WHERE a < 2035)
SELECT 'Vencimientos: falta ' || a || ' período ' || p.IdPeriodo || ' presentación ' || p.idPresentacion
FROM anios CROSS JOIN Periodo p
WHERE NOT EXISTS (SELECT 1 FROM Vencimientos v
                  WHERE v.v_anio = a AND v.v_periodo = p.IdPeriodo AND v.v_tipopres = p.idPresentacion);
SELECT 'Vencimientos: ' || v_anio || '/' || v_periodo || '/' || v_tipopres || ' vence ' || ifnull(v_fechavencimiento, 'nunca')
       || ', no después del período'
FROM Vencimientos v JOIN (SELECT idPresentacion, count(*) AS n FROM Periodo GROUP BY 1) c ON c.idPresentacion = v.v_tipopres
WHERE v_fechavencimiento IS NULL
   OR v_fechavencimiento <= date(printf('%04d-%02d-01', v_anio, v_periodo * (12 / c.n)), '+1 month', '-1 day')
   OR strftime('%w', v_fechavencimiento) IN ('0', '6');

-- Import record design of record type 1.
SELECT 'Importacion: desde debe ser la columna 13' WHERE (SELECT cid FROM pragma_table_info('Importacion') WHERE name = 'desde') IS NOT 12;
SELECT 'Importacion: los conceptos no siguen las columnas de ImportacionT'
WHERE (SELECT group_concat(upper(Campo), ',') FROM (SELECT Campo FROM Importacion WHERE idTipoReg = 1 AND noseimporta = 0 ORDER BY Orden))
      IS NOT 'PERIODO,TIPOCLAVE,NROCLAVE,TIPODOC,NRODOC,APELLIDOYNOMBRE,CATEGIVA,TIPOPRESTACION,MONTO,FACTURACION,'
          || 'CONSUMO,MEDIDA,CONEXION,PARTIDOPARTIDA,METROS,NROCELULAR,'
          || 'CALLES,NROS,SINNROS,RUTAS,KMS,TORRES,PISOS,DPTOS,MANZANAS,LOCALIDADS,PARTIDOS,PCIAS,CODPOSTALS,'
          || 'PREFTELS,NROTELS,PREFFAXS,NROFAXS,EMAILS,OBSERVACIONESS,'
          || 'CALLEF,NROF,SINNROF,RUTAF,KMF,TORREF,PISOF,DPTOF,MANZANAF,LOCALIDADF,PARTIDOF,PCIAF,CODPOSTALF,'
          || 'PREFTELF,NROTELF,PREFFAXF,NROFAXF,EMAILF,OBSERVACIONESF';
WITH d AS (SELECT *, lag(hasta) OVER (ORDER BY Orden) AS anterior
           FROM Importacion WHERE idTipoReg = 1 AND noseimporta = 0)
SELECT 'Importacion: ' || concepto || ' ocupa ' || desde || '-' || hasta || ' con longitud ' || ifnull(longitud, 'nula')
       || ' tras ' || ifnull(anterior, 'el comienzo')
FROM d WHERE longitud IS NULL OR desde <> ifnull(anterior, 0) + 1 OR hasta - desde + 1 <> longitud;
WITH v (c, n) AS (VALUES ('PERIODO', 5), ('NROCLAVE', 11), ('PARTIDOPARTIDA', 10))
SELECT 'Importacion: ' || c || ' debe tener longitud ' || n || ' (tiene ' || ifnull(longitud, 'nula') || ')'
FROM v LEFT JOIN Importacion ON upper(Campo) = c AND idTipoReg = 1 WHERE longitud IS NOT n;
WITH v (c, f) AS (VALUES ('NROCLAVE', 'Cuit'), ('MONTO', 'Double'), ('CONSUMO', 'Double'))
SELECT 'Importacion: el formato ' || ifnull(formato, 'nulo') || ' de ' || c || ' no es ' || f
FROM v LEFT JOIN Importacion ON upper(Campo) = c AND idTipoReg = 1 WHERE formato IS NOT f;
SELECT 'Importacion: ' || Campo || ' debe llevar la leyenda MAIL' FROM Importacion
WHERE idTipoReg = 1 AND upper(Campo) IN ('EMAILS', 'EMAILF') AND LeyTipo IS NOT 'MAIL';
SELECT 'Importacion: la leyenda CUIT rechazaría un cliente con varios suministros (' || Campo || ')'
FROM Importacion WHERE idTipoReg = 1 AND upper(LeyTipo) = 'CUIT';

-- Barcode glyphs: one distinct character per pair, never the start/stop ones.
SELECT 'codBarras: ' || count(*) || ' pares, se esperaban 100 distintos de 00 a 99'
FROM codBarras HAVING count(*) <> 100 OR count(DISTINCT caracter) <> 100 OR min(digitos) <> '00' OR max(digitos) <> '99';
SELECT 'codBarras: el par ' || digitos || ' no se puede escribir en Latin-1 o usa un carácter reservado'
FROM codBarras WHERE unicode(caracter) NOT BETWEEN 33 AND 255 OR caracter IN ('{', '}', '''', '"');

-- Welcome message.
SELECT 'MsgConfig: debe tener una fila activa con título y mensaje'
WHERE (SELECT count(*) FROM MsgConfig) <> 1
   OR NOT EXISTS (SELECT 1 FROM MsgConfig WHERE Activo = -1 AND NombreAplicativo <> '' AND length(Mensaje) > 20);
SQL
)

if [ -n "$faults" ]; then
    printf '%s\n' "$faults" >&2
    exit 1
fi
echo "check_refdb: $db correcta"
