CREATE TABLE trees (
  id INTEGER PRIMARY KEY,
  kind VARCHAR(40) NOT NULL,
  planted DATE
);

INSERT INTO trees (id, kind, planted) VALUES (1, 'apple', '2020-03-01');
INSERT INTO trees (id, kind, planted) VALUES (2, 'pear', '2021-04-11');

SELECT kind, COUNT(*) FROM trees GROUP BY kind;
