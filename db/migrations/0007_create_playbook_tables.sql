-- The playbook: objection cards and competitor battle cards. A NULL product_id applies to every product;
-- it has no foreign key, so cards outlive a deleted product.
CREATE TABLE IF NOT EXISTS playbook_objections (
    id TEXT PRIMARY KEY NOT NULL,
    trigger_phrase TEXT NOT NULL DEFAULT '',
    label TEXT NOT NULL DEFAULT '',
    rebuttals TEXT NOT NULL DEFAULT '[]',
    is_enabled INTEGER NOT NULL DEFAULT 1,
    product_id TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000),
    updated_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000)
);

CREATE INDEX IF NOT EXISTS idx_objections_is_enabled ON playbook_objections (is_enabled);
CREATE INDEX IF NOT EXISTS idx_objections_product_id ON playbook_objections (product_id);

CREATE TRIGGER IF NOT EXISTS objections_updated_at
AFTER UPDATE ON playbook_objections
FOR EACH ROW
BEGIN
    UPDATE playbook_objections SET updated_at = (unixepoch() * 1000) WHERE id = OLD.id;
END;

CREATE TABLE IF NOT EXISTS playbook_competitors (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    differentiators TEXT NOT NULL DEFAULT '[]',
    stat TEXT NOT NULL DEFAULT '',
    pivot_line TEXT NOT NULL DEFAULT '',
    is_enabled INTEGER NOT NULL DEFAULT 1,
    product_id TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000),
    updated_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000)
);

CREATE INDEX IF NOT EXISTS idx_competitors_is_enabled ON playbook_competitors (is_enabled);
CREATE INDEX IF NOT EXISTS idx_competitors_product_id ON playbook_competitors (product_id);

CREATE TRIGGER IF NOT EXISTS competitors_updated_at
AFTER UPDATE ON playbook_competitors
FOR EACH ROW
BEGIN
    UPDATE playbook_competitors SET updated_at = (unixepoch() * 1000) WHERE id = OLD.id;
END;
