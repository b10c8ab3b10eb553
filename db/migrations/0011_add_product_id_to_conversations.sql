-- The product a call is about. No foreign key: a conversation keeps naming a deleted product.
ALTER TABLE conversations ADD COLUMN product_id TEXT;

CREATE INDEX IF NOT EXISTS idx_conversations_product_id ON conversations (product_id);
