// Sign-up form of the newsletter: what it sends, and where.
const newsletter = {
  list: "shop",
  doubleOptIn: true,
  // OPTIONS
};
