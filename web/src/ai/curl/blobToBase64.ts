import { blobBase64 } from "@/platform/blobContents";

/** The bytes of a binary object as standard Base64 (padded, no line breaks); an empty object gives "". */
export const blobToBase64 = blobBase64;
