-- Code tables. Why each set of codes was chosen is told in README.md.

INSERT INTO TipoDDJJ (IdTipoDJ, descrip) VALUES
    (1, 'Original'),
    (2, 'Rectificativa'),
    (3, 'Multa');

INSERT INTO TipoServicio (IdTipoServ, descrip) VALUES
    (1, 'Energia'),
    (2, 'Agua'),
    (3, 'Gas'),
    (4, 'Telefonia por Red'),
    (5, 'TV'),
    (6, 'Telefonia Movil');

-- 5 (four-monthly) is the only presentation offered for mobile telephony.
INSERT INTO TipoPresentacion (IdPresentacion, descrip, DescripBreve) VALUES
    (1, 'Semestral', 'SEMESTRAL'),
    (2, 'Trimestral', 'TRIMESTRAL'),
    (3, 'Bimestral', 'BIMESTRAL'),
    (4, 'Anual', 'ANUAL'),
    (5, 'Cuatrimestral', 'CUATRIMESTRAL');

INSERT INTO Periodo (idPresentacion, IdPeriodo, descrip) VALUES
    (1, 1, '1er. semestre (enero a junio)'),
    (1, 2, '2do. semestre (julio a diciembre)'),
    (2, 1, '1er. trimestre (enero a marzo)'),
    (2, 2, '2do. trimestre (abril a junio)'),
    (2, 3, '3er. trimestre (julio a septiembre)'),
    (2, 4, '4to. trimestre (octubre a diciembre)'),
    (3, 1, '1er. bimestre (enero y febrero)'),
    (3, 2, '2do. bimestre (marzo y abril)'),
    (3, 3, '3er. bimestre (mayo y junio)'),
    (3, 4, '4to. bimestre (julio y agosto)'),
    (3, 5, '5to. bimestre (septiembre y octubre)'),
    (3, 6, '6to. bimestre (noviembre y diciembre)'),
    (4, 1, 'Anual (enero a diciembre)'),
    (5, 1, '1er. cuatrimestre (enero a abril)'),
    (5, 2, '2do. cuatrimestre (mayo a agosto)'),
    (5, 3, '3er. cuatrimestre (septiembre a diciembre)');

INSERT INTO CategIva (idCategIva, descrip) VALUES
    (1, 'IVA Responsable Inscripto'),
    (2, 'IVA Responsable no Inscripto'),
    (3, 'IVA no Responsable'),
    (4, 'IVA Sujeto Exento'),
    (5, 'Consumidor Final'),
    (6, 'Responsable Monotributo'),
    (7, 'Sujeto no Categorizado'),
    (8, 'Monotributista Social');

-- A customer's document number is kept as a number, so only documents with
-- numeric numbers are offered here (the signer may also give a passport).
INSERT INTO TipoDocumento (IdTipoClaveDoc, idTipoDocumento, descrip) VALUES
    (1, 1, 'DNI'),
    (1, 2, 'LE'),
    (1, 3, 'LC'),
    (1, 4, 'CI'),
    (2, 1, 'CUIT'),
    (2, 2, 'CUIL'),
    (2, 3, 'CDI');

INSERT INTO TipoCargaDoc (idTipoCargaDoc, descrip) VALUES
    (1, 'Sólo documento'),
    (2, 'Sólo clave fiscal'),
    (3, 'Clave fiscal y documento');

INSERT INTO TipoDomicilio (idTipoDomicilio, descrip) VALUES
    (1, 'Suministro'),
    (2, 'Facturación');

-- 5, 6 and 7 are the keys typed in the CUIT field; the rest are documents
-- typed as plain numbers (the passport also takes letters).
INSERT INTO DocumentoFirmante
    (idTipoDocumento, descrip, controlCUIT, extPF, extPJ, nacPF, nacPJ, soloNumeros, largoMaximo, mascara) VALUES
    (1, 'DNI',       0,  0,  0, -1,  0, -1,  8, '########'),
    (2, 'LE',        0,  0,  0, -1,  0, -1,  8, '########'),
    (3, 'LC',        0,  0,  0, -1,  0, -1,  8, '########'),
    (4, 'CI',        0, -1,  0, -1,  0, -1,  8, '########'),
    (5, 'CUIT',     -1, -1, -1, -1, -1, -1, 11, '##-########-#'),
    (6, 'CUIL',     -1, -1,  0, -1,  0, -1, 11, '##-########-#'),
    (7, 'CDI',      -1, -1, -1,  0,  0, -1, 11, '##-########-#'),
    (8, 'Pasaporte', 0, -1,  0, -1,  0,  0,  9, '');

INSERT INTO TipoPrestacion (idtipoprestacion, descrip) VALUES
    (1, 'Residencial'),
    (2, 'Comercial'),
    (3, 'Industrial'),
    (4, 'Oficial'),
    (5, 'Rural'),
    (6, 'Entidad de bien público'),
    (7, 'Otras prestaciones');

INSERT INTO TipoConexion (idtipo, descrip) VALUES
    (1, 'Baja tensión monofásica'),
    (2, 'Baja tensión trifásica'),
    (3, 'Media tensión'),
    (4, 'Alta tensión');

-- Only energy, water and gas declare a measured quantity.
INSERT INTO UnidadMedida (IdTiposerv, idtipomedida, descrip) VALUES
    (1, 1, 'Kilovatio hora (kWh)'),
    (1, 2, 'Megavatio hora (MWh)'),
    (2, 1, 'Metro cúbico (m3)'),
    (2, 2, 'Litro (l)'),
    (3, 1, 'Metro cúbico (m3)'),
    (3, 2, 'Kilogramo (kg)');

INSERT INTO Facturacion (idfacturacion, descrip) VALUES
    (1, 'Mensual'),
    (2, 'Bimestral'),
    (3, 'Trimestral'),
    (4, 'Cuatrimestral'),
    (5, 'Semestral'),
    (6, 'Anual');

-- The presentation documents name code 1 "Deberes formales", 2 "Por omision"
-- and any other "Defraudacion"; the payment kind follows the list position.
INSERT INTO tipoMulta (codigo, descrip) VALUES
    (1, 'Deberes formales'),
    (2, 'Por omisión'),
    (3, 'Defraudación');

INSERT INTO MsgConfig (NombreAplicativo, Mensaje, Activo) VALUES (
    'Agentes de Información Tolvanor',
    'Bienvenido al sistema de Agentes de Información para empresas prestadoras de servicios públicos.' || char(10) || char(10) ||
    'Con este programa usted puede cargar o importar los datos de sus clientes, de sus domicilios de suministro y de facturación y de sus consumos, generar la declaración jurada de cada período y liquidar el pago de las multas.' || char(10) || char(10) ||
    'Antes de comenzar, complete los datos del responsable que firma las declaraciones. Si tiene dudas, consulte la ayuda desde el menú o con el botón correspondiente de cada pantalla.' || char(10) || char(10) ||
    'Puede desactivar este mensaje tildando la opción que figura más abajo.',
    -1);
