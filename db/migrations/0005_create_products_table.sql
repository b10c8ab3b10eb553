-- What the user sells. key_features and use_cases are JSON arrays of texts. The store, not the schema,
-- keeps at most one active product flagged is_default; is_archived is a soft delete.
CREATE TABLE IF NOT EXISTS products (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    tagline TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    pricing TEXT NOT NULL DEFAULT '',
    key_features TEXT NOT NULL DEFAULT '[]',
    use_cases TEXT NOT NULL DEFAULT '[]',
    target_persona TEXT NOT NULL DEFAULT '',
    proof_points TEXT NOT NULL DEFAULT '',
    is_default INTEGER NOT NULL DEFAULT 0,
    is_archived INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000),
    updated_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000)
);

CREATE INDEX IF NOT EXISTS idx_products_is_default ON products (is_default);
CREATE INDEX IF NOT EXISTS idx_products_is_archived ON products (is_archived);

CREATE TRIGGER IF NOT EXISTS products_updated_at
AFTER UPDATE ON products
FOR EACH ROW
BEGIN
    UPDATE products SET updated_at = (unixepoch() * 1000) WHERE id = OLD.id;
END;
