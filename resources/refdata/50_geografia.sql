-- Provinces, districts, postal codes and localities.
--
-- tools/build_refdb.sh loads provincias.csv and cpostales.csv into the
-- temporary tables csv_provincias (nombre) and csv_cpostales (cpostal,
-- provincia, localidad) before this file runs; the rows below come from them.

-- District codes. Addresses store n_Partido: 0 in the City of Buenos Aires,
-- 555 in the Province of Buenos Aires and 999 anywhere else. Import files give
-- the code (idPartido), which the import turns into that value; a larger code
-- would be accepted by the import's "largest code" test but stored as 0, so
-- there are no more codes than these three.
INSERT INTO Partido (idPartido, descrip, n_Partido) VALUES
    (1, 'Ciudad Autónoma de Buenos Aires', 0),
    (2, 'Provincia de Buenos Aires', 555),
    (3, 'Resto del país', 999);

-- Provinces numbered from 1 in file order (INDEC order: 1 = CABA, 2 = Buenos Aires).
INSERT INTO Provincias (codigo, Provincia, partido)
SELECT codigo, nombre, CASE codigo WHEN 1 THEN 1 WHEN 2 THEN 2 ELSE 3 END
FROM (SELECT row_number() OVER (ORDER BY rowid) AS codigo, nombre FROM temp.csv_provincias);

-- A code that is not four digits, or a province name that is not in
-- provincias.csv, becomes NULL and stops the build on the NOT NULL key.
CREATE TEMP VIEW csv_cpostales_ok AS
SELECT CASE WHEN c.cpostal GLOB '[1-9][0-9][0-9][0-9]' THEN CAST(c.cpostal AS INTEGER) END AS cpostal,
       p.codigo AS provincia,
       c.localidad AS localidad
FROM temp.csv_cpostales c
LEFT JOIN Provincias p ON p.Provincia = c.provincia;

INSERT INTO CPostales (n_CPostal)
SELECT DISTINCT cpostal FROM csv_cpostales_ok ORDER BY cpostal;

INSERT INTO cpostal_lnk_Provincia (Id_CPostal, Id_Provincia)
SELECT DISTINCT cpostal, provincia FROM csv_cpostales_ok ORDER BY cpostal, provincia;

INSERT INTO Localidad (Id_CPostal, Id_Provincia, descrip)
SELECT DISTINCT cpostal, provincia, localidad FROM csv_cpostales_ok ORDER BY cpostal, provincia, localidad;

INSERT INTO CPostal_lnk_Pdos (Id_CPostal, Id_Partido)
SELECT DISTINCT l.Id_CPostal, p.partido
FROM cpostal_lnk_Provincia l
JOIN Provincias p ON p.codigo = l.Id_Provincia
ORDER BY l.Id_CPostal, p.partido;
