/**
 * Runs a store operation and passes its failure on unchanged, after logging it with the operation's
 * "Failed to …" text and the cause.
 */
export async function logged<T>(context: string, operation: () => Promise<T>): Promise<T> {
  try {
    return await operation();
  } catch (failure) {
    console.error(context, failure);
    throw failure;
  }
}
