import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { App } from "@/core/App";

describe("App", () => {
  it("renders the product name as its heading", () => {
    render(<App />);
    expect(screen.getByRole("heading", { level: 1 })).toHaveTextContent("Talvero");
  });
});
