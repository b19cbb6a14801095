-- Demo host taxpayer file: the taxpayers the host framework can start the program for.
CREATE TABLE contribs (
    cuit TEXT PRIMARY KEY,
    descrip TEXT,
    nContrib INTEGER,
    tipoPersona INTEGER
);
-- tipoPersona: 1 natural person, 2 legal person
INSERT INTO contribs VALUES ('30-71234567-1', 'DISTRIBUIDORA DEL SUR S.A.', 1001, 2);
INSERT INTO contribs VALUES ('20-12345678-6', 'GOMEZ JUAN CARLOS', 1002, 1);
INSERT INTO contribs VALUES ('27-98765432-0', 'O''HIGGINS MARIA', 1003, 1);
