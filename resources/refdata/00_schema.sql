-- Sistema.db: reference tables of the program (codes, geography, due dates,
-- import record design, barcode glyphs, welcome message).
--
-- Column conventions, the same as in the program's own database:
--   yes/no  -> INTEGER holding -1 (yes) or 0 (no)
--   dates   -> TEXT 'yyyy-MM-dd'
--   Text(n) -> TEXT with CHECK(length(col) <= n); descriptions may not be empty
-- Key columns are NOT NULL; every other column accepts NULL.
-- Foreign keys are declared so that the build (which runs with
-- PRAGMA foreign_keys = ON) refuses a row that points nowhere.

-- Declaration types. ddjj.Dj_TipoDJ holds IdTipoDJ as one character.
CREATE TABLE TipoDDJJ (
    IdTipoDJ INTEGER NOT NULL PRIMARY KEY CHECK (IdTipoDJ BETWEEN 1 AND 9),
    descrip  TEXT CHECK (length(descrip) <= 30 AND descrip <> '')
);

-- Service types (Dj_TipoServ).
CREATE TABLE TipoServicio (
    IdTipoServ INTEGER NOT NULL PRIMARY KEY CHECK (IdTipoServ BETWEEN 1 AND 9),
    descrip    TEXT CHECK (length(descrip) <= 30 AND descrip <> '')
);

-- Presentation types; DescripBreve goes into the output file name and the
-- control document (30 characters there).
CREATE TABLE TipoPresentacion (
    IdPresentacion INTEGER NOT NULL PRIMARY KEY CHECK (IdPresentacion BETWEEN 1 AND 9),
    descrip        TEXT CHECK (length(descrip) <= 30 AND descrip <> ''),
    DescripBreve   TEXT CHECK (length(DescripBreve) <= 30 AND DescripBreve <> '')
);

-- Periods of each presentation type. The period is one digit in the
-- declaration record and in the import file, hence 1 to 9.
CREATE TABLE Periodo (
    IdPeriodo      INTEGER NOT NULL CHECK (IdPeriodo BETWEEN 1 AND 9),
    descrip        TEXT CHECK (length(descrip) <= 50 AND descrip <> ''),
    idPresentacion INTEGER NOT NULL REFERENCES TipoPresentacion (IdPresentacion),
    PRIMARY KEY (idPresentacion, IdPeriodo)
);

-- VAT categories (two digits in the customer record).
CREATE TABLE CategIva (
    idCategIva INTEGER NOT NULL PRIMARY KEY CHECK (idCategIva BETWEEN 1 AND 99),
    descrip    TEXT CHECK (length(descrip) <= 50 AND descrip <> '')
);

-- Customer identification: IdTipoClaveDoc 1 = identity documents,
-- 2 = fiscal keys. Each kind is numbered from 1 on its own: the customer
-- record carries the two kinds in separate one-digit slots, and the import
-- accepts a code up to the largest one of its kind.
CREATE TABLE TipoDocumento (
    idTipoDocumento INTEGER NOT NULL CHECK (idTipoDocumento BETWEEN 1 AND 9),
    descrip         TEXT CHECK (length(descrip) <= 50 AND descrip <> ''),
    IdTipoClaveDoc  INTEGER NOT NULL CHECK (IdTipoClaveDoc IN (1, 2)),
    PRIMARY KEY (IdTipoClaveDoc, idTipoDocumento)
);

-- How a customer was identified (Djc_TipoCargaDoc).
CREATE TABLE TipoCargaDoc (
    idTipoCargaDoc INTEGER NOT NULL PRIMARY KEY,
    descrip        TEXT CHECK (length(descrip) <= 50 AND descrip <> '')
);

-- Address kinds (Djd_TipoDomicilio).
CREATE TABLE TipoDomicilio (
    idTipoDomicilio INTEGER NOT NULL PRIMARY KEY,
    descrip         TEXT CHECK (length(descrip) <= 50 AND descrip <> '')
);

-- Signer document types and how their number is typed. The flags extPF,
-- extPJ, nacPF, nacPJ tell the CUIT field which kinds of key it accepts
-- (foreign/national, natural/legal person).
CREATE TABLE DocumentoFirmante (
    idTipoDocumento INTEGER NOT NULL PRIMARY KEY CHECK (idTipoDocumento BETWEEN 1 AND 9),
    descrip         TEXT CHECK (length(descrip) <= 50 AND descrip <> ''),
    controlCUIT     INTEGER CHECK (controlCUIT IN (-1, 0)),
    extPF           INTEGER CHECK (extPF IN (-1, 0)),
    extPJ           INTEGER CHECK (extPJ IN (-1, 0)),
    nacPF           INTEGER CHECK (nacPF IN (-1, 0)),
    nacPJ           INTEGER CHECK (nacPJ IN (-1, 0)),
    soloNumeros     INTEGER CHECK (soloNumeros IN (-1, 0)),
    largoMaximo     INTEGER CHECK (largoMaximo BETWEEN 1 AND 13),
    mascara         TEXT CHECK (length(mascara) <= 20)
);

-- Kinds of provision of a supply (two digits in the consumption record).
CREATE TABLE TipoPrestacion (
    idtipoprestacion INTEGER NOT NULL PRIMARY KEY CHECK (idtipoprestacion BETWEEN 1 AND 99),
    descrip          TEXT CHECK (length(descrip) <= 50 AND descrip <> '')
);

-- Connection types, energy only (one digit in the consumption record).
CREATE TABLE TipoConexion (
    idtipo  INTEGER NOT NULL PRIMARY KEY CHECK (idtipo BETWEEN 1 AND 9),
    descrip TEXT CHECK (length(descrip) <= 50 AND descrip <> '')
);

-- Units of measure per service type, numbered from 1 within each service so
-- that the import's "largest code of the service" test accepts exactly them.
CREATE TABLE UnidadMedida (
    idtipomedida INTEGER NOT NULL CHECK (idtipomedida BETWEEN 1 AND 99),
    descrip      TEXT CHECK (length(descrip) <= 50 AND descrip <> ''),
    IdTiposerv   INTEGER NOT NULL REFERENCES TipoServicio (IdTipoServ),
    PRIMARY KEY (IdTiposerv, idtipomedida)
);

-- Billing period kinds (one digit in the consumption record).
CREATE TABLE Facturacion (
    idfacturacion INTEGER NOT NULL PRIMARY KEY CHECK (idfacturacion BETWEEN 1 AND 9),
    descrip       TEXT CHECK (length(descrip) <= 50 AND descrip <> '')
);

-- District codes used in addresses and import files. n_Partido is the value
-- the address row stores for that code.
CREATE TABLE Partido (
    idPartido INTEGER NOT NULL PRIMARY KEY CHECK (idPartido BETWEEN 1 AND 999),
    descrip   TEXT CHECK (length(descrip) <= 50 AND descrip <> ''),
    n_Partido INTEGER
);

-- Provinces, numbered in INDEC order from 1 (1 = CABA, 2 = Buenos Aires).
-- partido is the district code that addresses in the province carry.
CREATE TABLE Provincias (
    codigo    INTEGER NOT NULL PRIMARY KEY CHECK (codigo BETWEEN 1 AND 99),
    Provincia TEXT CHECK (length(Provincia) <= 40 AND Provincia <> ''),
    partido   INTEGER REFERENCES Partido (idPartido)
);

CREATE TABLE CPostales (
    n_CPostal INTEGER NOT NULL PRIMARY KEY CHECK (n_CPostal BETWEEN 1000 AND 9999)
);

-- Which postal codes belong to which province (a code may serve several).
CREATE TABLE cpostal_lnk_Provincia (
    Id_CPostal   INTEGER NOT NULL REFERENCES CPostales (n_CPostal),
    Id_Provincia INTEGER NOT NULL REFERENCES Provincias (codigo),
    PRIMARY KEY (Id_CPostal, Id_Provincia)
);
-- The address screen lists the codes of one province.
CREATE INDEX cpostal_lnk_Provincia_Provincia ON cpostal_lnk_Provincia (Id_Provincia, Id_CPostal);

-- Which district codes a postal code can carry, derived from its provinces.
CREATE TABLE CPostal_lnk_Pdos (
    Id_CPostal INTEGER NOT NULL REFERENCES CPostales (n_CPostal),
    Id_Partido INTEGER NOT NULL REFERENCES Partido (idPartido),
    PRIMARY KEY (Id_CPostal, Id_Partido)
);

-- Localities per postal code and province, as Correo Argentino lists them.
CREATE TABLE Localidad (
    Id_CPostal   INTEGER NOT NULL,
    Id_Provincia INTEGER NOT NULL,
    descrip      TEXT NOT NULL CHECK (length(descrip) <= 40 AND descrip <> ''),
    PRIMARY KEY (Id_CPostal, Id_Provincia, descrip),
    FOREIGN KEY (Id_CPostal, Id_Provincia) REFERENCES cpostal_lnk_Provincia (Id_CPostal, Id_Provincia)
);

-- Due date of each year, period and presentation type.
CREATE TABLE Vencimientos (
    v_anio             INTEGER NOT NULL CHECK (v_anio BETWEEN 1990 AND 2500),
    v_periodo          INTEGER NOT NULL,
    v_tipopres         INTEGER NOT NULL,
    v_fechavencimiento TEXT CHECK (date(v_fechavencimiento) IS v_fechavencimiento),
    PRIMARY KEY (v_anio, v_periodo, v_tipopres),
    FOREIGN KEY (v_tipopres, v_periodo) REFERENCES Periodo (idPresentacion, IdPeriodo)
);

-- Import record design: one row per field ("concept") of a record type.
-- The reader takes the start position by column index, so desde must stay
-- the 13th column (index 12). A row with longitud NULL is a heading that
-- carries no data.
CREATE TABLE Importacion (
    idTipoReg   INTEGER NOT NULL,
    Orden       INTEGER NOT NULL,
    concepto    TEXT CHECK (length(concepto) <= 60 AND concepto <> ''),
    Campo       TEXT CHECK (length(Campo) <= 30),
    formato     TEXT CHECK (formato IN ('Byte', 'Integer', 'Long', 'Single', 'Double', 'Currency',
                                        'Date', 'Boolean', 'String', 'Cuit', 'Null')),
    LeyTipo     TEXT CHECK (length(LeyTipo) <= 20),
    longitud    INTEGER CHECK (longitud > 0),
    Requerido   INTEGER CHECK (Requerido IN (-1, 0)),
    EsRango     INTEGER CHECK (EsRango IN (-1, 0)),
    ValorMi     TEXT CHECK (length(ValorMi) <= 20),
    ValorMa     TEXT CHECK (length(ValorMa) <= 20),
    noseimporta INTEGER CHECK (noseimporta IN (-1, 0)),
    desde       INTEGER CHECK (desde >= 0),
    hasta       INTEGER CHECK (hasta >= 0),
    observacion TEXT CHECK (length(observacion) <= 255),
    PRIMARY KEY (idTipoReg, Orden),
    CHECK (longitud IS NULL OR hasta - desde + 1 = longitud)
);

-- Fine types (one digit in the fine record).
CREATE TABLE tipoMulta (
    codigo  INTEGER NOT NULL PRIMARY KEY CHECK (codigo BETWEEN 1 AND 9),
    descrip TEXT CHECK (length(descrip) <= 50 AND descrip <> '')
);

-- Glyph of the barcode font that draws each pair of digits.
CREATE TABLE codBarras (
    digitos  TEXT NOT NULL PRIMARY KEY CHECK (digitos GLOB '[0-9][0-9]'),
    caracter TEXT NOT NULL UNIQUE CHECK (length(caracter) = 1 AND caracter NOT IN ('{', '}'))
);

-- Welcome screen; the program reads the first row only.
CREATE TABLE MsgConfig (
    NombreAplicativo TEXT CHECK (length(NombreAplicativo) <= 100),
    Mensaje          TEXT,
    Activo           INTEGER CHECK (Activo IN (-1, 0))
);
