-- The demo shop's database; scripts/prepare-example.sh turns it into shop.sqlite.
CREATE TABLE customers (
  id INTEGER PRIMARY KEY,
  name varchar(80) NOT NULL,
  email varchar(120) NULL
);
CREATE TABLE products (
  id INTEGER PRIMARY KEY,
  name varchar(80) NOT NULL,
  price decimal(8, 2) NOT NULL
);
INSERT INTO customers (name, email) VALUES ('Ada', 'ada@example.org'), ('Lin', 'lin@example.org');
INSERT INTO products (name, price) VALUES ('Loom oil', 4.50), ('Shuttle', 19.90), ('Warp thread', 7.25);
