-- Which knowledge sources serve which product; a link goes with either side.
-- purpose is one of 'pricing', 'competitor', 'technical', 'general' by convention, not by check.
CREATE TABLE IF NOT EXISTS product_rag_links (
    product_id TEXT NOT NULL,
    rag_source_id TEXT NOT NULL,
    purpose TEXT,
    is_primary INTEGER DEFAULT 0,
    created_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000),
    PRIMARY KEY (product_id, rag_source_id),
    FOREIGN KEY (product_id) REFERENCES products (id) ON DELETE CASCADE,
    FOREIGN KEY (rag_source_id) REFERENCES rag_sources (id) ON DELETE CASCADE
);

CREATE INDEX idx_product_rag_product ON product_rag_links (product_id);
CREATE INDEX idx_product_rag_source ON product_rag_links (rag_source_id);
